import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A flat text button (at least 88 × 36, 16 of space at its sides, corners rounded 2) drawn as its text in
/// `foregroundColor`, an icon beside it when given; with display IconOnly, a small button drawn as its
/// icon. It takes focus in the Tab order (framed while focused), its text names it for screen readers, and
/// Space, Enter, Return and the accessibility interface's press action click it.
AbstractButton {
    id: root

    property color foregroundColor: AppStyle.textColor
    property color frameColor: AppStyle.primaryColor
    readonly property bool iconOnly: display === AbstractButton.IconOnly
    readonly property bool hasIcon: icon.source.toString().length > 0

    implicitWidth: iconOnly ? contentItem.implicitWidth + leftPadding + rightPadding
                            : Math.max(88, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: iconOnly ? contentItem.implicitHeight + topPadding + bottomPadding
                             : Math.max(36, contentItem.implicitHeight + topPadding + bottomPadding)
    leftPadding: iconOnly ? 4 : 16
    rightPadding: iconOnly ? 4 : 16
    topPadding: iconOnly ? 4 : 0
    bottomPadding: iconOnly ? 4 : 0
    focusPolicy: Qt.TabFocus
    font.family: AppStyle.fontFamily
    icon.width: 24
    icon.height: 24
    Accessible.name: text
    // Qt hands the press action to a disabled item too.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: Row {
        spacing: 6

        Image {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasIcon
            width: root.icon.width
            height: root.icon.height
            sourceSize: Qt.size(root.icon.width, root.icon.height)
            source: root.icon.source
            Accessible.ignored: true
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.iconOnly
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: root.enabled ? root.foregroundColor : AppStyle.disabledColor
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        color: root.down ? AppStyle.focusColor : "transparent"
        radius: root.iconOnly ? 6 : 2
        border.width: root.visualFocus ? 2 : 0
        border.color: root.frameColor
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
