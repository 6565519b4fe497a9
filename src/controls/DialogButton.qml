import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A filled button of the alerts: white bold text on `color` (the primary colour unless told otherwise),
/// 46 high. Its text names it; it takes focus in the Tab order (framed while focused), and Space, Enter,
/// Return and the accessibility interface's press action click it.
AbstractButton {
    id: root

    property color color: AppStyle.primaryColor

    implicitWidth: Math.max(88, label.implicitWidth + 32)
    implicitHeight: 46
    focusPolicy: Qt.StrongFocus
    font.family: AppStyle.fontFamily
    font.pixelSize: 14
    font.bold: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: Label {
        id: label

        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: 4
        color: root.down ? Qt.darker(root.color, 1.15) : root.color
        border.width: root.visualFocus ? 2 : 0
        border.color: AppStyle.textColor

        Behavior on color {
            ColorAnimation { duration: 200 }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
