import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The held sales: a row per sale that has not expired (tapping it resumes the sale), and a notice of
/// the held sales that expired and were deleted when the list was loaded.
ColumnLayout {
    id: root

    required property HeldTransactionsDialog dialog

    /// The dialog asks to be closed (a sale was resumed, or the close button).
    signal closeRequested()

    spacing: 8
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    readonly property bool loaded: root.dialog.content === HeldTransactionsDialog.Loaded

    /// The first held sale takes the keyboard once the list shows, so Enter resumes it at once.
    function focusFirstRow(): void {
        if (root.loaded && !closeButton.activeFocus) {
            list.itemAtIndex(0)?.forceActiveFocus(Qt.TabFocusReason);
        }
    }

    onLoadedChanged: Qt.callLater(root.focusFirstRow)
    Component.onCompleted: Qt.callLater(root.focusFirstRow)

    Connections {
        target: root.dialog
        function onCloseRequested() { root.closeRequested(); }
    }

    Label {
        objectName: "heldTitle"
        text: qsTr("held_transactions")
        font.bold: true
        Layout.fillWidth: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Label {
        objectName: "expiredHeldNotice"
        visible: root.dialog.expiredCount > 0
        text: Localization.valueOfFormat("expired_held_transactions_deleted", [String(root.dialog.expiredCount)])
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }
    BusyIndicator {
        visible: root.dialog.content === HeldTransactionsDialog.Loading
        running: visible
        Layout.alignment: Qt.AlignHCenter
        Accessible.name: qsTr("loading")
    }
    Label {
        objectName: "heldMessage"
        visible: root.dialog.content === HeldTransactionsDialog.Empty
                 || root.dialog.content === HeldTransactionsDialog.Error
        text: root.dialog.content === HeldTransactionsDialog.Empty
              ? qsTr("no_held_transactions")
              : (root.dialog.errorMessage === "" ? qsTr("error") : root.dialog.errorMessage)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    ListView {
        id: list

        objectName: "heldList"
        visible: root.loaded
        model: root.dialog
        clip: true
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: contentHeight
        activeFocusOnTab: false

        delegate: CustomListTile {
            required property int index
            required property var model

            objectName: "heldRow_" + index
            width: ListView.view.width
            title: model.text
            // The resumed sale's card in the primary colour.
            selected: model.selected
            selectedTileColor: "#26EB5333"
            tappable: true
            onClicked: root.dialog.tap(index)
        }
    }
    // Without the list the texts stay at the top and "close" at the bottom, not spread over the dialog.
    Item {
        visible: !list.visible
        Layout.fillHeight: true
    }
    AppFlatButton {
        id: closeButton

        objectName: "heldClose"
        text: qsTr("close")
        Layout.alignment: Qt.AlignHCenter
        onClicked: {
            root.dialog.close();
            root.closeRequested();
        }
    }
}
