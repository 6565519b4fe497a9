import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A short notice at the bottom of the screen for a few seconds, announced to screen readers.
Rectangle {
    id: root

    property string message

    function show(text: string) {
        root.message = text;
        root.visible = true;
        hideTimer.restart();
    }

    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 24
    z: 10
    visible: false
    width: Math.min(label.implicitWidth + 32, parent.width - 40)
    height: label.implicitHeight + 20
    radius: 8
    color: "#E6323232"
    Accessible.role: Accessible.Notification
    Accessible.name: message

    Label {
        id: label

        anchors.centerIn: parent
        width: root.width - 32
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        font.family: AppStyle.fontFamily
        Accessible.ignored: true
    }
    Timer {
        id: hideTimer

        interval: 3500
        onTriggered: root.visible = false
    }
}
