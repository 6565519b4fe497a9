import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The frame of the catalogue's item dialogs: a modal pop-up with a title, the dialog's content and a
/// close button. A closed pop-up goes, and only then tells the holder (`holderClosed`), which deletes
/// itself: nothing is bound to a holder that is gone.
Popup {
    id: root

    property string title
    default property alias content: body.data

    signal holderClosed()

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    // Sized by the window, not by the pane that opens it (a cart pane may be a few rows high).
    width: Overlay.overlay ? Math.min(Overlay.overlay.width - 32, 560) : 560
    height: Overlay.overlay ? Math.min(Overlay.overlay.height - 32, 640) : 640
    padding: 16
    Component.onCompleted: open()
    onClosed: destroy()
    Component.onDestruction: holderClosed()

    contentItem: ColumnLayout {
        spacing: 8
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        Label {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            font.bold: true
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        ColumnLayout {
            id: body

            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        AppFlatButton {
            objectName: "itemDialogClose"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("close")
            onClicked: root.close()
        }
    }
}
