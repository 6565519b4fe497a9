import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// A titled amount of a shift screen: an input, or a read-only value when `readOnly`. The title names
/// the field for screen readers; the whole text is selected when it takes the focus.
ColumnLayout {
    id: root

    required property string title
    property string unit
    property alias text: field.text
    property bool readOnly: false
    property alias validator: field.validator
    property alias inputMethodHints: field.inputMethodHints
    property alias field: field
    /// The message under an input whose text was refused ("" for none).
    property string invalidText

    signal edited(string text)

    spacing: 2

    Label {
        Layout.fillWidth: true
        text: root.title
        color: AppStyle.dimmedTextColor
        horizontalAlignment: Text.AlignLeft
        Accessible.ignored: true
    }
    RowLayout {
        Layout.fillWidth: true

        TextField {
            id: field

            Layout.fillWidth: true
            readOnly: root.readOnly
            enabled: !root.readOnly
            // A read-only amount is read, not greyed out as a disabled control.
            color: AppStyle.textColor
            horizontalAlignment: Text.AlignLeft
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: root.title
            onTextEdited: root.edited(text)
            onActiveFocusChanged: {
                if (activeFocus)
                    selectAll();
            }
        }
        Label {
            visible: root.unit.length > 0
            text: root.unit
            Accessible.ignored: true
        }
    }
    Label {
        Layout.fillWidth: true
        objectName: root.objectName + "Error"
        visible: root.invalidText.length > 0
        text: root.invalidText
        color: AppStyle.errorColor
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }
}
