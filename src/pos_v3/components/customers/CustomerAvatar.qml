import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos

/// A customer's round avatar: the local picture, or the initials of the name on a light tint.
Rectangle {
    id: root

    property string initials
    property url picture

    implicitWidth: 36
    implicitHeight: 36
    radius: width / 2
    color: Qt.lighter(AppStyle.primaryColor, 1.8)
    clip: true
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        visible: root.picture.toString() !== ""
        source: root.picture
        fillMode: Image.PreserveAspectCrop
    }
    Label {
        anchors.centerIn: parent
        visible: root.picture.toString() === ""
        text: root.initials
        textFormat: Text.PlainText
        color: AppStyle.primaryTextColor
        font.family: AppStyle.fontFamily
        font.bold: true
        font.pixelSize: 12
    }
}
