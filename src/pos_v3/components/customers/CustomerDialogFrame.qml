import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.Pos

/// The frame of the customer dialogs: the shared adaptive dialog (a centred dialog in landscape, a sheet
/// along the bottom edge in portrait), titled and as tall as the window allows. `busy` keeps it open;
/// `showToast` announces a short message at its foot, as do the screen's own text notices while the
/// dialog exists: they would lie under it.
AdaptiveDialog {
    id: root

    property bool busy: false

    function showToast(message) {
        toast.text = message;
        toast.visible = true;
        toastTimer.restart();
    }

    titled: true
    dismissible: !busy
    // The labels and fields keep clear of the rounded edges, in either direction.
    leftPadding: 16
    rightPadding: 16
    expand: true
    dialogWidth: Math.min(windowWidth - 48, 720)
    dialogHeight: windowHeight - 48
    Component.onCompleted: Qt.callLater(() => notices.listening = true)

    // A delegate is made for each notice; those shown before the dialog was made are left alone.
    Instantiator {
        id: notices

        property bool listening: false

        model: Toasts
        delegate: QtObject {
            Component.onCompleted: {
                if (notices.listening && model.form === Toasts.TextToast)
                    root.showToast(model.message);
            }
        }
    }

    // Over the foot of the content.
    Label {
        id: toast

        objectName: "customerToast"
        z: 1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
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
