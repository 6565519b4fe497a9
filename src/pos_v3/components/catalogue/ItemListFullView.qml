import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Pos

/// The whole catalogue that a limited list's "see_all" opens over the screen: the same list in full mode
/// on pages of its own, which go when it closes; its scanner closes it first.
ItemDialog {
    id: sheet

    required property ItemListController list

    objectName: "itemListFullView"
    title: qsTr("items")
    width: Overlay.overlay ? Overlay.overlay.width - 16 : 560
    height: Overlay.overlay ? Overlay.overlay.height - 32 : 640
    onHolderClosed: list.close()

    Connections {
        target: sheet.list
        function onCloseRequested() {
            sheet.close();
        }
    }
    ItemListView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        items: sheet.list
    }
}
