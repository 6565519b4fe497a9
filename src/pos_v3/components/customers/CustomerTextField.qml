import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// A labelled text field of the customer forms with its message below; a mandatory field's label has a
/// red mark. Edits by the cashier are reported by `edited`; the shown text follows the controller.
ColumnLayout {
    id: root

    property string label
    property string text
    property string error
    property bool mandatory: false
    property int inputHints: Qt.ImhNone
    property int maximumLength: 32767

    signal edited(string text)

    function focusField() {
        field.forceActiveFocus();
    }

    Layout.fillWidth: true
    spacing: 2

    Label {
        text: root.mandatory ? root.label + " <font color=\"" + AppStyle.errorColor + "\">*</font>" : root.label
        textFormat: Text.StyledText
        font.family: AppStyle.fontFamily
        font.bold: true
        Accessible.ignored: true
    }
    TextField {
        id: field

        objectName: "field"
        Layout.fillWidth: true
        text: root.text
        enabled: root.enabled
        inputMethodHints: root.inputHints
        maximumLength: root.maximumLength
        horizontalAlignment: Text.AlignLeft
        Accessible.name: root.label
        Accessible.description: root.error
        onTextEdited: root.edited(text)
    }
    Label {
        objectName: "error"
        Layout.fillWidth: true
        visible: root.error !== ""
        text: root.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppStyle.errorColor
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
