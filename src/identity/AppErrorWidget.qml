import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A dismissible white banner with an error marker and the message in red (two lines at most), shown as
/// plain text whatever the server sent. Screen readers announce it when it appears (a notification
/// named by the message). Swiping it away runs closed().
Rectangle {
    id: root

    property string message

    signal closed()

    radius: 10
    color: "white"
    implicitHeight: 56
    Accessible.role: Accessible.Notification
    Accessible.name: message

    Row {
        id: content

        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        Rectangle {
            objectName: "errorMarker"
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            radius: 13
            color: AppStyle.errorColor

            Label {
                anchors.centerIn: parent
                text: "!"
                color: "white"
                font.bold: true
                Accessible.ignored: true
            }
        }
        Label {
            objectName: "errorBannerMessage"
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 36
            text: root.message
            textFormat: Text.PlainText
            color: AppStyle.errorColor
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }

    DragHandler {
        id: swipe

        target: root
        yAxis.enabled: false
        onActiveChanged: {
            if (!active) {
                if (Math.abs(root.x) > root.width / 3)
                    root.closed();
                root.x = 0;
            }
        }
    }
}
