pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// Opens what the item details ask for: the related items and their stock, a loss of sale, the picking
/// locations, and the pharmaceutical page (`openPharmacyPage`).
Item {
    id: root

    required property ItemDetails details
    /// Where the pop-ups open.
    required property Item host

    function openPharmacyPage(): void {
        pharmacyDialog.createObject(root.host, { details: root.details });
    }

    Connections {
        target: root.details
        function onLossOfSalesRequested(form: LossOfSalesForm) {
            lossOfSalesDialog.createObject(root.host, { form: form });
        }
        function onPickingLocationsRequested(list) {
            pickingLocationsDialog.createObject(root.host, { list: list });
        }
    }
    ItemDialogs {
        items: root.details
        host: root.host
    }
    Component {
        id: lossOfSalesDialog

        LossOfSalesDialog {}
    }
    Component {
        id: pickingLocationsDialog

        PickingLocationsDialog {}
    }
    Component {
        id: pharmacyDialog

        ItemDialog {
            id: dialog

            required property ItemDetails details

            objectName: "pharmacyDetailsDialog"
            title: qsTr("item_description")
            onOpened: descriptionText.forceActiveFocus()

            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: pharmacy.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: pharmacy

                    width: parent.width
                    spacing: 8

                    Repeater {
                        model: dialog.details.pharmacyFields
                        delegate: Item {
                            id: field

                            required property var modelData
                            required property int index

                            objectName: "pharmacyField" + index
                            Layout.fillWidth: true
                            implicitHeight: Math.max(fieldLabel.implicitHeight, fieldValue.implicitHeight)

                            Label {
                                id: fieldLabel

                                anchors.left: parent.left
                                width: Math.min(300, parent.width / 2)
                                text: field.modelData.label
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                color: AppStyle.greyColor
                                Accessible.ignored: true
                            }
                            TextEdit {
                                id: fieldValue

                                anchors.left: fieldLabel.right
                                anchors.leftMargin: 8
                                anchors.right: parent.right
                                text: field.modelData.value
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                horizontalAlignment: Text.AlignLeft
                                font.bold: true
                                color: AppStyle.textColor
                                Accessible.role: Accessible.StaticText
                                Accessible.name: field.modelData.label + ", " + text
                            }
                        }
                    }
                    Label {
                        Layout.topMargin: 8
                        text: qsTr("description")
                        font.bold: true
                        horizontalAlignment: Text.AlignLeft
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: ContextExtensions.height * 0.4
                        radius: 5
                        color: "transparent"
                        border.width: 1
                        border.color: descriptionText.activeFocus ? AppStyle.primaryColor : AppStyle.lightBorderColor

                        Flickable {
                            anchors.fill: parent
                            anchors.margins: 8
                            clip: true
                            contentHeight: descriptionText.implicitHeight
                            boundsBehavior: Flickable.StopAtBounds

                            TextEdit {
                                id: descriptionText

                                objectName: "pharmacyDescription"
                                width: parent.width
                                text: dialog.details.description
                                textFormat: TextEdit.RichText
                                readOnly: true
                                selectByMouse: true
                                selectByKeyboard: true
                                activeFocusOnTab: true
                                wrapMode: TextEdit.Wrap
                                horizontalAlignment: Text.AlignLeft
                                color: AppStyle.textColor
                                Accessible.role: Accessible.StaticText
                                Accessible.name: qsTr("description")
                                Accessible.description: getText(0, length)
                            }
                        }
                    }
                }
            }
        }
    }
}
