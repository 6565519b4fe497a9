pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.MaterialRequest

/// The picking locations of the POS profile for one line: a search (after a pause in typing or on
/// Enter) and the paged locations, the line's own highlighted. Choosing one sets it on the line (or
/// clears it when it is the line's already); the list stays open. A failed page shows its message with
/// a retry.
AdaptiveDialog {
    id: root

    property PickingLocationSelection selection: null

    objectName: "pickingLocationList"
    titled: true
    title: qsTr("picking_location")
    dialogHeight: windowHeight * 0.75
    scrollControlled: false
    expand: true
    onClosed: root.selection = null

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        TextField {
            id: search

            objectName: "pickingLocationSearch"
            Layout.fillWidth: true
            placeholderText: qsTr("picking_location_search_hint")
            horizontalAlignment: Text.AlignLeft
            Accessible.name: qsTr("picking_location_search_hint")
            onTextEdited: pause.restart()
            Keys.onReturnPressed: pause.triggered()
            Keys.onEnterPressed: pause.triggered()
        }
        Timer {
            id: pause

            interval: 500
            onTriggered: {
                stop();
                if (root.selection)
                    root.selection.search(search.text);
            }
        }
        ListView {
            id: locations

            objectName: "pickingLocations"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 300
            clip: true
            spacing: 6
            visible: root.selection !== null && !root.selection.failed
            model: root.selection
            keyNavigationEnabled: true
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("picking_location")
            onActiveFocusChanged: {
                if (activeFocus && currentItem)
                    currentItem.forceActiveFocus();
            }

            delegate: ItemDelegate {
                id: location

                required property int index
                required property string locationId
                required property bool selected

                objectName: "pickingLocation_" + locationId
                width: ListView.view.width
                focusPolicy: Qt.StrongFocus
                checkable: true
                checked: selected
                Accessible.role: Accessible.RadioButton
                Accessible.name: locationId
                Accessible.checked: selected
                Accessible.onPressAction: if (enabled) root.selection.choose(index)
                Keys.onReturnPressed: root.selection.choose(index)
                Keys.onEnterPressed: root.selection.choose(index)
                onClicked: root.selection.choose(index)

                background: Rectangle {
                    radius: 8
                    color: location.selected ? AppStyle.primaryColor : "#F7F7F8"
                    border.width: location.visualFocus ? 2 : 0
                    border.color: AppStyle.textColor
                }
                contentItem: Label {
                    text: "\u2316 " + location.locationId
                    textFormat: Text.PlainText
                    font.bold: true
                    horizontalAlignment: Text.AlignLeft
                    color: location.selected ? "#F7F7F8" : AppStyle.primaryTextColor
                    Accessible.ignored: true
                }
            }

            Label {
                anchors.centerIn: parent
                visible: root.selection !== null && root.selection.noItems
                text: qsTr("no_items")
                color: AppStyle.dimmedTextColor
            }
            CustomLoadingIndicator {
                anchors.centerIn: parent
                visible: root.selection !== null && root.selection.loading
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.selection !== null && root.selection.failed

            Label {
                Layout.fillWidth: true
                text: root.selection ? root.selection.errorMessage : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            AppButton2 {
                objectName: "pickingLocationRetry"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("retry")
                onClicked: root.selection.retry()
            }
        }
    }
}
