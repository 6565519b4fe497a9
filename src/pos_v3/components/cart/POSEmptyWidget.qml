import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// An empty or no-result state: a picture 200 wide above its centred message.
Column {
    id: root

    required property string text
    required property url imageSource
    property real imageHeight: 200

    spacing: 8

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 200
        height: root.imageHeight
        sourceSize: Qt.size(200, root.imageHeight)
        fillMode: Image.PreserveAspectFit
        source: root.imageSource
        Accessible.ignored: true
    }
    Label {
        objectName: "posEmptyText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.text
        textFormat: Text.PlainText
        font.family: AppStyle.fontFamily
        font.pixelSize: 14
        font.bold: true
        color: AppStyle.textColor
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
