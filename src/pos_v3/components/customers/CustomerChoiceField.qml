import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// One required choice of the customer form (group, type, territory): its label with a red mark and a
/// drop-down over the choices, fixed where the choice may not change.
ColumnLayout {
    id: root

    /// Names the drop-down for tests.
    required property string key
    required property TitledChoice choice
    required property string label
    property GenericSelectorModel selector: null

    function focusField() {
        combo.forceActiveFocus();
    }

    spacing: 2
    Component.onCompleted: root.selector = root.choice.openSelector(false)

    Label {
        text: root.label + " <font color=\"" + AppStyle.errorColor + "\">*</font>"
        textFormat: Text.StyledText
        font.family: AppStyle.fontFamily
        font.bold: true
        Accessible.ignored: true
    }
    ComboBox {
        id: combo

        objectName: "customerChoice_" + root.key
        Layout.fillWidth: true
        enabled: root.choice.enabled
        model: root.selector
        textRole: "title"
        displayText: root.choice.title
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.label
        onActivated: index => root.selector.choose(index)
    }
}
