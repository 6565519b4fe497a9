import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing

/// The filter form of a listing, opened by its filter button: one editor per server-described filter
/// (choices of a drop-down, the date-time field, a text for equality, a three-state flag), each editing
/// its filter controller directly. "apply" closes the form with true when anything was changed, so the
/// listing reads its first page again.
FocusScope {
    id: root

    /// The listing controller's filters (ListingFilterController kinds).
    required property var filters
    /// The dialog it sits in (set by Popups).
    property var dialog
    property bool changed: false

    implicitHeight: column.implicitHeight + apply.implicitHeight + 36
    implicitWidth: 420

    Component.onCompleted: Qt.callLater(() => apply.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason))

    // The editors scroll; "apply" stays in sight under them.
    Flickable {
        id: editors

        anchors.fill: parent
        anchors.margins: 12
        anchors.bottomMargin: apply.implicitHeight + 24
        contentHeight: column.implicitHeight
        clip: true

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 12

            Repeater {
                model: root.filters

                Loader {
                    id: editor

                    required property var modelData

                    Layout.fillWidth: true
                    sourceComponent: modelData.type === "DropDown" ? dropDown
                                   : modelData.type === "DateTime" ? dateTime
                                   : modelData.type === "Equality" ? equality
                                   : flag
                    onLoaded: editor.item.filter = editor.modelData
                }
            }
        }
    }
    FocusInSight {
        window: root.Window.window
        view: editors
        content: column
    }
    AppButton2 {
        id: apply

        objectName: "listingFiltersApply"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        text: qsTr("apply")
        onClicked: root.dialog.done(root.changed)
    }

    Component {
        id: dropDown

        ColumnLayout {
            id: choices

            property ListingDropDownFilterController filter

            spacing: 4

            FilterTitle { text: choices.filter ? choices.filter.title : "" }
            TextField {
                id: lookupSearch

                objectName: "filterSearch_" + (choices.filter ? choices.filter.filterId : "")
                Layout.fillWidth: true
                visible: choices.filter !== null && choices.filter.isSearchable
                placeholderText: qsTr("search")
                horizontalAlignment: Text.AlignLeft
                Accessible.name: (choices.filter ? choices.filter.title + ": " : "") + qsTr("search")
            }
            Repeater {
                model: choices.filter ? choices.filter.lookups : []

                CheckBox {
                    id: choice

                    required property var modelData

                    objectName: "filterChoice_" + choices.filter.filterId + "_" + modelData.id
                    Layout.fillWidth: true
                    visible: lookupSearch.text.length === 0
                             || modelData.title.toLowerCase().indexOf(lookupSearch.text.toLowerCase()) >= 0
                    enabled: choices.filter.isEnabled
                    text: modelData.title
                    font.family: AppStyle.fontFamily
                    checked: choices.filter.selectedIds.indexOf(modelData.id) >= 0
                    Accessible.name: choices.filter.title + ": " + modelData.title
                    Keys.onReturnPressed: choice.click()
                    Keys.onEnterPressed: choice.click()
                    onClicked: {
                        const chosen = choices.filter.selectedIds.filter(id => id !== choice.modelData.id);
                        if (checked)
                            chosen.push(choice.modelData.id);
                        choices.filter.selectedIds = choices.filter.isMultiple || !checked ? chosen : [choice.modelData.id];
                        root.changed = true;
                    }
                }
            }
        }
    }

    Component {
        id: dateTime

        ListingFilterDateTimePicker {
            id: field

            property ListingDateTimeFilterController filter

            objectName: "filterDate_" + (filter ? filter.filterId : "")
            label: filter ? filter.title : ""
            hint: filter ? filter.title : ""
            dateOnly: filter ? filter.dateOnly : false
            timeOnly: filter ? filter.timeOnly : false
            isEnabled: filter ? filter.isEnabled : false
            value: filter ? filter.value : new Date(NaN)
            minDateTime: filter ? filter.minDateTime : new Date(NaN)
            maxDateTime: filter ? filter.maxDateTime : new Date(NaN)
            onValueChosen: chosen => {
                field.filter.value = chosen;
                root.changed = true;
            }
        }
    }

    Component {
        id: equality

        ColumnLayout {
            id: equalityEditor

            property ListingEqualityFilterController filter

            FilterTitle { text: equalityEditor.filter ? equalityEditor.filter.title : "" }
            TextField {
                id: equalityField

                objectName: "filterText_" + (equalityEditor.filter ? equalityEditor.filter.filterId : "")
                Layout.fillWidth: true
                enabled: equalityEditor.filter !== null && equalityEditor.filter.isEnabled
                text: equalityEditor.filter ? equalityEditor.filter.text : ""
                horizontalAlignment: Text.AlignLeft
                Accessible.name: equalityEditor.filter ? equalityEditor.filter.title : ""
                onTextEdited: {
                    equalityEditor.filter.text = equalityField.text;
                    root.changed = true;
                }
            }
        }
    }

    Component {
        id: flag

        CheckBox {
            id: box

            property ListingFlagFilterController filter

            objectName: "filterFlag_" + (filter ? filter.filterId : "")
            tristate: true
            enabled: filter !== null && filter.isEnabled
            text: filter ? filter.title : ""
            font.family: AppStyle.fontFamily
            // Unset shows as partly checked: the listing is not filtered by the flag.
            checkState: !filter || !filter.hasValue ? Qt.PartiallyChecked : filter.value ? Qt.Checked : Qt.Unchecked
            nextCheckState: function() {
                return checkState === Qt.PartiallyChecked ? Qt.Checked : checkState === Qt.Checked ? Qt.Unchecked : Qt.PartiallyChecked;
            }
            Accessible.name: text
            Keys.onReturnPressed: box.click()
            Keys.onEnterPressed: box.click()
            onClicked: {
                if (box.checkState === Qt.PartiallyChecked)
                    box.filter.clear();
                else
                    box.filter.value = box.checkState === Qt.Checked;
                root.changed = true;
            }
        }
    }

    component FilterTitle: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        font.family: AppStyle.fontFamily
        font.bold: true
        color: AppStyle.primaryTextColor
        Accessible.ignored: true
    }
}
