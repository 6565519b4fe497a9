pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.MaterialRequest

/// One request of a list: its status in its colour, its id, transfer type, the other warehouse and the
/// schedule date, and the cancel action while it can still be stopped. A press opens it.
ItemDelegate {
    id: root

    required property int index
    required property var item
    required property MaterialRequestListPage page

    readonly property string statusText: page.statusText(item.status, item.transferStatus)
    readonly property bool inward: page.isInward
    readonly property string warehouse: inward ? item.sourceWarehouse : item.targetWarehouse
    readonly property var actions: page.requests.state, page.requests.actionsFor(item.id, item.status, item.transferStatus)

    signal opened(string id)

    objectName: "materialRequestCard_" + item.id
    focusPolicy: Qt.StrongFocus
    padding: 12
    Accessible.role: Accessible.ListItem
    Accessible.name: [statusText, qsTr("id"), item.id, qsTr("type"), page.typeText(item.transferType),
                      qsTr(inward ? "source_warehouse" : "target_warehouse"), warehouse,
                      qsTr("date"), item.scheduleDate].join(" ")
    Accessible.onPressAction: if (enabled) root.opened(root.item.id)
    Keys.onReturnPressed: root.opened(root.item.id)
    Keys.onEnterPressed: root.opened(root.item.id)
    onClicked: root.opened(root.item.id)
    Component.onCompleted: root.page.list.rowShown(index)

    background: Rectangle {
        radius: 10
        color: "white"
        border.width: root.visualFocus ? 2 : 0
        border.color: AppStyle.primaryColor
    }

    contentItem: ColumnLayout {
        spacing: 12

        Rectangle {
            id: statusChip

            objectName: "materialRequestStatus"
            Layout.preferredWidth: statusRow.implicitWidth + 16
            Layout.preferredHeight: statusRow.implicitHeight + 8
            radius: 8
            color: "#EEEEEE"

            Row {
                id: statusRow

                anchors.centerIn: parent
                spacing: 6

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: root.page.statusColor(root.item.status, root.item.transferStatus)
                }
                Label {
                    objectName: "materialRequestStatusText"
                    text: root.statusText
                    textFormat: Text.PlainText
                    font.bold: true
                    // The status colour, darkened as far as reading on the chip needs.
                    color: ColorContrast.readableAgainst(root.page.statusColor(root.item.status, root.item.transferStatus),
                                                         statusChip.color)
                    Accessible.ignored: true
                }
            }
        }
        Flow {
            objectName: "materialRequestFields"
            Layout.fillWidth: true
            spacing: 10

            Repeater {
                model: [["id", root.item.id], ["type", root.page.typeText(root.item.transferType)],
                        [root.inward ? "source_warehouse" : "target_warehouse", root.warehouse],
                        ["date", root.item.scheduleDate]]

                delegate: Column {
                    id: field

                    required property var modelData

                    Label {
                        text: qsTr(field.modelData[0])
                        color: AppStyle.dimmedTextColor
                        font.weight: Font.Medium
                        Accessible.ignored: true
                    }
                    Label {
                        text: field.modelData[1]
                        textFormat: Text.PlainText
                        font.bold: true
                        Accessible.ignored: true
                    }
                }
            }
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: cancel.implicitHeight
            visible: root.actions.cancelVisible

            CustomLoadingIndicator {
                anchors.right: parent.right
                visible: root.actions.cancelLoading
            }
            WidgetDisabler {
                anchors.right: parent.right
                visible: !root.actions.cancelLoading
                disabled: root.actions.cancelDimmed

                MaterialRequestButton {
                    id: cancel

                    objectName: "materialRequestCardCancel_" + root.item.id
                    text: qsTr("cancel")
                    color: "#F31717"
                    onClicked: root.page.requests.stopRequest(root.item.id)
                }
            }
        }
        // Cards of a row are as high as the highest: the texts stay at the top of a lower one.
        Item {
            Layout.fillHeight: true
        }
    }
}
