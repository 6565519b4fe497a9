import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// A labelled note box: the bold label, then a white rounded box of 4 to 10 lines with the hint; every
/// change goes to `edited(text)`. Tab leaves the box (the text takes no tabs).
ColumnLayout {
    id: root

    property string label
    property string hint
    property string initialText

    signal edited(string text)

    spacing: 6

    Label {
        Layout.fillWidth: true
        text: root.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        font.family: AppStyle.fontFamily
        font.bold: true
        color: AppStyle.textColor
        Accessible.ignored: true
    }
    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(Math.max(box.implicitHeight, box.font.pixelSize * 1.6 * 4 + 24),
                                         box.font.pixelSize * 1.6 * 10 + 24)

        TextArea {
            id: box

            objectName: root.objectName.length > 0 ? root.objectName + "_box" : ""
            focus: true
            text: root.initialText
            placeholderText: root.hint
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            horizontalAlignment: Text.AlignLeft
            font.family: AppStyle.fontFamily
            KeyNavigation.priority: KeyNavigation.BeforeItem
            KeyNavigation.tab: nextItemInFocusChain(true)
            Accessible.name: root.label
            Accessible.description: root.hint
            background: Rectangle {
                radius: 10
                color: "white"
                border.width: box.activeFocus ? 2 : 0
                border.color: AppStyle.primaryColor
            }
            onTextChanged: root.edited(text)
        }
    }
}
