import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A flat button drawn as its text or, with display IconOnly, as its icon. It takes focus in the Tab
/// order (framed while focused), its text names it for screen readers, and Space, Enter, Return and the
/// accessibility interface's press action click it.
AbstractButton {
    id: root

    property color textColor: AppStyle.textColor
    property color frameColor: AppStyle.primaryColor

    padding: 4
    focusPolicy: Qt.StrongFocus
    font.family: AppStyle.fontFamily
    icon.width: 24
    icon.height: 24
    Accessible.name: text
    Accessible.onPressAction: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: Item {
        implicitWidth: root.display === AbstractButton.IconOnly ? root.icon.width : label.implicitWidth
        implicitHeight: root.display === AbstractButton.IconOnly ? root.icon.height : label.implicitHeight

        Image {
            anchors.centerIn: parent
            visible: root.display === AbstractButton.IconOnly
            width: root.icon.width
            height: root.icon.height
            sourceSize: Qt.size(root.icon.width, root.icon.height)
            source: root.icon.source
        }
        Label {
            id: label

            anchors.centerIn: parent
            visible: root.display !== AbstractButton.IconOnly
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: root.textColor
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        color: "transparent"
        radius: 6
        border.width: root.visualFocus ? 2 : 0
        border.color: root.frameColor
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
