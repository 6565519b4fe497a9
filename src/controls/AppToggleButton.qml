import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A labelled on/off switch: a compact row (corners rounded 5, 10 of space at its sides) whose title is
/// `onText` while `value` is true, else `offText`, with the switch picture at its end. A tap anywhere
/// reports the value it shows through `changeRequested(value)`; the owner flips the value itself.
/// Screen readers hear a check box named by the shown title and checked with the value; it takes the
/// focus in the Tab order, and Space, Enter, Return and the accessibility interface's press action tap it.
AbstractButton {
    id: root

    property string onText
    property string offText
    property bool value: false
    property font textFont: Qt.font({ family: AppStyle.fontFamily, pixelSize: 14 })
    property color textColor: AppStyle.textColor

    signal changeRequested(bool value)

    text: value ? onText : offText
    checkable: true
    checked: value
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: 40
    leftPadding: 10
    rightPadding: 10
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    // Qt hands the press action to a disabled item too.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    onClicked: {
        // The owner decides the value; the click does not.
        checked = Qt.binding(() => root.value);
        root.changeRequested(root.value);
    }

    contentItem: Item {
        implicitWidth: title.implicitWidth + 12 + picture.width
        implicitHeight: Math.max(title.implicitHeight, picture.height)

        Label {
            id: title

            anchors.left: parent.left
            anchors.right: picture.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            font: root.textFont
            color: root.textColor
            Accessible.ignored: true
        }
        Image {
            id: picture

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: 20
            width: 36
            sourceSize: Qt.size(36, 20)
            source: root.value ? "qrc:/assets/switch_on.svg" : "qrc:/assets/switch_off.svg"
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        radius: 5
        color: root.down ? AppStyle.focusColor : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: AppStyle.primaryColor
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
