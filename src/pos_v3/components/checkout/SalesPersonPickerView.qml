import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The sales person of the sale: a field that completes the profile's names (a name settles on Enter or
/// a choice from the list) and a clear button while one is chosen; "no_sales_persons_found" without
/// names.
RowLayout {
    id: root

    required property SalesPersonPicker picker

    objectName: "salesPersonPicker"
    spacing: 6
    opacity: enabled ? 1 : 0.5

    Image {
        source: "qrc:/assets/salesman.svg"
        sourceSize: Qt.size(24, 24)
        Accessible.ignored: true
    }
    AutoCompleteTextFormField {
        id: field

        objectName: "salesPersonField"
        Layout.fillWidth: true
        visible: root.picker.names.length > 0
        hint: qsTr("select") + " " + qsTr("sales_person")
        options: root.picker.names
        text: root.picker.selectedName
        onOptionChosen: index => {
            if (index >= 0)
                root.picker.choose(root.picker.names[index]);
        }

        // The choice is the sale's: a cleared or replaced one shows here.
        Connections {
            target: root.picker
            function onChanged() { field.text = root.picker.selectedName; }
        }
    }
    AppFlatButton {
        objectName: "salesPersonClear"
        visible: field.visible && root.picker.hasSelection
        text: "\u00d7"
        Material.foreground: AppStyle.errorColor
        Accessible.name: qsTr("clear") + " " + qsTr("sales_person")
        onClicked: root.picker.clear()
    }
    Label {
        objectName: "noSalesPersons"
        visible: root.picker.names.length === 0
        text: qsTr("no_sales_persons_found")
        color: AppStyle.primaryTextColor
    }
}
