import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A dismissible white banner (corners rounded 10, as wide as the window less 32): the error marker, 20 of
/// space and the message in red, two lines at most within two thirds of the window's width, shown as plain
/// text whatever the server sent. Screen readers announce it when it appears (a notification named by the
/// message). Swiping it away runs closed(); so do Escape and Delete while it has the focus (it takes the
/// focus in the Tab order) and the accessibility interface's press action.
Rectangle {
    id: root

    property string message

    signal closed()

    implicitWidth: ContextExtensions.width - 32
    implicitHeight: Math.max(56, messageLabel.implicitHeight + 20)
    radius: 10
    color: "white"
    border.width: activeFocus ? 2 : 0
    border.color: AppStyle.primaryColor
    activeFocusOnTab: true
    Accessible.role: Accessible.Notification
    Accessible.name: message
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: root.closed()
    Keys.onEscapePressed: root.closed()
    Keys.onDeletePressed: root.closed()

    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 20

        Image {
            objectName: "errorMarker"
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            sourceSize: Qt.size(26, 26)
            source: "qrc:/assets/error-marker.svg"
            Accessible.ignored: true
        }
        Label {
            id: messageLabel

            objectName: "errorBannerMessage"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(parent.width - 46, root.ContextExtensions.width * 0.667)
            text: root.message
            textFormat: Text.PlainText
            color: AppStyle.errorColor
            font.family: AppStyle.fontFamily
            font.pixelSize: 10
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            Accessible.ignored: true
        }
    }

    DragHandler {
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
