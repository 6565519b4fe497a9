import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos

/// The frame of the customer dialogs: a centred dialog in landscape, a sheet along the bottom edge in
/// portrait. `busy` keeps it open (no Escape, no tap outside); `showToast` announces a short message at
/// its foot.
AppPopup {
    id: root

    readonly property Item area: Overlay.overlay
    readonly property bool landscape: area ? area.width > area.height : true
    property bool busy: false

    function showToast(message) {
        toast.text = message;
        toast.visible = true;
        toastTimer.restart();
    }

    anchors.centerIn: landscape ? area : undefined
    x: 0
    y: landscape || !area ? 0 : area.height - height
    width: area ? (landscape ? Math.min(area.width - 48, 720) : area.width) : 480
    height: area ? area.height - (landscape ? 48 : 100) : 600
    barrierDismissible: !busy

    footer: Label {
        id: toast

        objectName: "customerToast"
        visible: false
        padding: 12
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        background: Rectangle {
            color: AppStyle.textColor
        }
        Accessible.role: Accessible.Notification
        Accessible.name: text

        Timer {
            id: toastTimer

            interval: 4000
            onTriggered: toast.visible = false
        }
    }
}
