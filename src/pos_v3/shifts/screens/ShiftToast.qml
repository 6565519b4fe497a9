import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A short notice at the bottom of a shift screen, announced to screen readers, gone after 2 seconds.
Rectangle {
    id: root

    function show(message: string) {
        label.text = message;
        visible = true;
        hideTimer.restart();
    }

    visible: false
    radius: 8
    color: "#323232"
    width: Math.min(label.implicitWidth + 32, parent ? parent.width - 32 : 400)
    height: label.implicitHeight + 20
    Accessible.role: Accessible.Notification
    Accessible.name: label.text

    Label {
        id: label

        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 14
        Accessible.ignored: true
    }

    Timer {
        id: hideTimer

        interval: 2000
        onTriggered: root.visible = false
    }
}
