pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The picking locations of a line's item, page by page, with the quantity at each; the line's current
/// location is marked. Choosing a row hands it to the list's owner, where it takes a choice (it sets or
/// clears the line's location; an outward request's line only shows its item's); the dialog stays open. A
/// failed page shows its message with a retry, never "no items".
ItemDialog {
    id: dialog

    /// The PickingLocationSelection; it goes with the dialog.
    required property QtObject list

    objectName: "pickingLocationsDialog"
    title: qsTr("picking_location")
    onHolderClosed: list.close()

    BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        visible: dialog.list.loading
        running: visible
    }
    Label {
        objectName: "pickingLocationsMessage"
        Layout.fillWidth: true
        visible: dialog.list.failed || dialog.list.noItems
        text: dialog.list.failed ? (dialog.list.errorMessage.length > 0 ? dialog.list.errorMessage : qsTr("error"))
                                 : qsTr("no_items")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: dialog.list.failed ? AppStyle.errorColor : AppStyle.textColor
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }
    AppFlatButton {
        objectName: "pickingLocationsRetry"
        Layout.alignment: Qt.AlignHCenter
        visible: dialog.list.failed
        text: qsTr("retry")
        onClicked: dialog.list.retry()
    }
    ListView {
        objectName: "pickingLocationRows"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 6
        activeFocusOnTab: true
        keyNavigationEnabled: true
        model: dialog.list
        Accessible.role: Accessible.List
        Accessible.name: qsTr("picking_location")
        onActiveFocusChanged: {
            if (activeFocus && currentItem)
                currentItem.forceActiveFocus();
        }

        delegate: ItemDelegate {
            id: row

            required property int index
            required property string locationId
            required property double qty
            required property bool selected

            objectName: "pickingLocation" + index
            width: ListView.view.width
            focusPolicy: Qt.StrongFocus
            text: locationId + "\n" + qsTr("qty") + " " + PosControls.plainNumber(qty)
            highlighted: selected
            Accessible.role: Accessible.ListItem
            Accessible.name: text
            Accessible.selected: selected
            Accessible.onPressAction: if (enabled) dialog.list.choose(row.index)
            Keys.onReturnPressed: dialog.list.choose(index)
            Keys.onEnterPressed: dialog.list.choose(index)
            onClicked: dialog.list.choose(index)

            background: Rectangle {
                radius: 8
                color: row.selected ? AppStyle.primaryColor : "#EEEEEE"
                border.width: row.visualFocus ? 2 : 0
                border.color: AppStyle.textColor
            }
            contentItem: Label {
                text: row.text
                textFormat: Text.PlainText
                color: row.selected ? "white" : AppStyle.primaryTextColor
                horizontalAlignment: Text.AlignLeft
                Accessible.ignored: true
            }
        }
    }
}
