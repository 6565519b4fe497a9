import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The advanced item search: under its one tab "main_fields", each field a label and an input (type-ahead
/// over the item groups and the brands, free text running left to right for the rest) with a clear button
/// while it holds text; in landscape two columns, in portrait one. The clear-all button beside the first
/// cell empties every field; "Filter" hands the texts to the item list and closes.
ItemDialog {
    id: dialog

    required property ItemAdvancedSearchForm form
    property bool landscape: true
    readonly property int brandKey: form.keys.indexOf("brand")
    readonly property int groupKey: form.keys.indexOf("itemGroupId")

    objectName: "itemAdvancedSearchDialog"
    title: qsTr("advanced_search")
    width: Overlay.overlay ? Math.min(Overlay.overlay.width - 32, landscape ? 760 : 560) : 560
    height: Overlay.overlay ? Overlay.overlay.height - 32 : 640
    onHolderClosed: form.close()

    // A cell made by the grid, which sets its place (`cellIndex`) and its field's key index (`modelData`).
    Component {
        id: searchCell

        RowLayout {
            id: cell

            property int modelData: -1
            property int cellIndex: -1
            readonly property int key: modelData
            readonly property bool typeAhead: key === dialog.brandKey || key === dialog.groupKey
            // An Item: the two fields derive from the style's text field, which a type named here need not be.
            readonly property Item input: typeAhead ? choiceField : textField
            readonly property string label: key >= 0 ? qsTr(dialog.form.labels[key]) : ""
            readonly property string keyName: key >= 0 ? dialog.form.keys[key] : ""

            function showFormText() {
                if (key >= 0 && input.text !== dialog.form.texts[key])
                    input.text = dialog.form.texts[key];
            }

            spacing: 6
            onKeyChanged: showFormText()

            // A choice writes the field itself, so the form's texts are followed here, not bound.
            Connections {
                target: dialog.form
                function onTextsChanged() {
                    cell.showFormText();
                }
            }
            Label {
                Layout.preferredWidth: 100
                text: cell.label
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 13
                Accessible.ignored: true
            }
            PrimaryTextFormField {
                id: textField

                objectName: cell.typeAhead || cell.key < 0 ? "" : "advancedSearchField_" + cell.keyName
                Layout.preferredWidth: 150
                Layout.fillWidth: true
                visible: !cell.typeAhead
                decoration: PrimaryTextFormField.UnderLinePrimary
                hint: cell.label
                // Codes and names are typed left to right in either language.
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignLeft
                onTextEdited: dialog.form.setText(cell.key, text)
            }
            AutoCompleteTextFormField {
                id: choiceField

                objectName: cell.typeAhead ? "advancedSearchField_" + cell.keyName : ""
                Layout.preferredWidth: 150
                Layout.fillWidth: true
                visible: cell.typeAhead
                hint: cell.label
                options: cell.key === dialog.brandKey ? dialog.form.brandOptions : dialog.form.itemGroups
                onTextEdited: dialog.form.setText(cell.key, text)
                onOptionChosen: index => {
                    if (index < 0)
                        return;
                    if (cell.key === dialog.brandKey)
                        dialog.form.brandChosen(options[index]);
                    else
                        dialog.form.setText(cell.key, options[index]);
                }
            }
            AppIconButton {
                objectName: cell.key >= 0 ? "advancedSearchClear_" + cell.keyName : ""
                visible: cell.input.text.length > 0
                text: qsTr("clear")
                color: AppStyle.greyColor
                icon.source: "qrc:/assets/clear.svg"
                icon.width: 18
                icon.height: 18
                onClicked: dialog.form.clearField(cell.key)
            }
            AppIconButton {
                objectName: "advancedSearchClearAll"
                visible: cell.cellIndex === (dialog.landscape ? 1 : 0)
                text: qsTr("clear_filter")
                color: AppStyle.primaryColor
                icon.source: "qrc:/assets/filter_off_icon.svg"
                onClicked: dialog.form.clearAll()
            }
        }
    }

    TabBar {
        Layout.fillWidth: true

        TabButton {
            id: mainFieldsTab

            text: qsTr("main_fields")
            checked: true
            focusPolicy: Qt.StrongFocus
            Accessible.onPressAction: mainFieldsTab.clicked()
            Keys.onReturnPressed: mainFieldsTab.clicked()
            Keys.onEnterPressed: mainFieldsTab.clicked()

            KeyboardFocusRing {
                control: mainFieldsTab
                anchors.fill: mainFieldsTab
            }
        }
    }
    FlexibleGridView {
        objectName: "advancedSearchFields"
        Layout.fillWidth: true
        Layout.fillHeight: true
        columns: dialog.landscape ? 2 : 1
        items: dialog.landscape ? dialog.form.landscapeOrder : dialog.form.portraitOrder
        cell: searchCell
    }
    AppButton2 {
        objectName: "advancedSearchApply"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 200
        // The system's own label, the same in every language.
        text: "Filter"
        color: AppStyle.primaryColor
        onClicked: {
            dialog.form.apply();
            dialog.close();
        }
    }
}
