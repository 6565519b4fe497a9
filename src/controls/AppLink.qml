import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// An underlined text that opens a page: announced as a link named by its text, in the Tab order
/// (framed while focused), activated by pointer, Space, Enter, Return and the accessibility
/// interface's press action. An Item rather than a button, because Qt Quick Controls would announce
/// a button whatever role is asked for.
Item {
    id: root

    property string text
    property alias font: label.font
    property alias color: label.color

    signal activated()

    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 8
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.focusable: true
    Accessible.focused: activeFocus
    // Qt hands the press action to a disabled item too.
    Accessible.onPressAction: if (root.enabled) root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()

    Label {
        id: label

        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.underline: true
        Accessible.ignored: true
    }
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 6
        visible: root.activeFocus
        border.width: 2
        border.color: AppStyle.primaryColor
    }
    TapHandler {
        onTapped: root.activated()
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
