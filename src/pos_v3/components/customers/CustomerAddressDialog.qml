import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The address form of a stored customer: one field per address part in the form's order (the type is
/// shown fixed, the country is chosen from the countries), each with its mark or message, and save.
CustomerDialogFrame {
    id: root

    property CustomerAddressFormController address

    objectName: "customerAddressDialog"
    title: qsTr("address")
    busy: address.saving
    onOpened: fields.itemAt(0).focusField()

    Connections {
        target: root.address
        function onToastRequested(message) {
            root.showToast(message);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true

        ScrollView {
            id: scroll

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 6

                Repeater {
                    id: fields

                    model: root.address
                    // The roles "label", "text" and "error" are the field's own property names: read
                    // through `model`.
                    delegate: ColumnLayout {
                        id: fieldRow

                        readonly property bool choice: model.kind === CustomerAddressFormController.Choice
                        readonly property string fieldLabel: model.label
                        readonly property string fieldText: model.text
                        readonly property int field: index

                        function focusField() {
                            if (choice)
                                country.forceActiveFocus();
                            else
                                textField.focusField();
                        }

                        objectName: "addressField_" + index
                        Layout.fillWidth: true

                        CustomerTextField {
                            id: textField

                            visible: !fieldRow.choice
                            label: model.label
                            text: model.text
                            error: model.error !== "" ? model.error : (model.missing ? qsTr("empty_field") : "")
                            mandatory: model.required
                            enabled: model.kind !== CustomerAddressFormController.Fixed
                            maximumLength: model.maxLength > 0 ? model.maxLength : 32767
                            inputHints: model.kind === CustomerAddressFormController.Digits ? Qt.ImhDigitsOnly : Qt.ImhNone
                            onEdited: value => root.address.setText(index, value)
                        }
                        Label {
                            visible: fieldRow.choice
                            text: fieldRow.fieldLabel
                            font.bold: true
                            Accessible.ignored: true
                        }
                        ComboBox {
                            id: country

                            objectName: "addressCountry"
                            visible: fieldRow.choice
                            Layout.fillWidth: true
                            model: fieldRow.choice ? root.address.countryOptions : []
                            currentIndex: fieldRow.choice ? root.address.countryOptions.indexOf(fieldRow.fieldText) : -1
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: fieldRow.fieldLabel
                            onActivated: row => root.address.setText(fieldRow.field, textAt(row))
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            AppFlatButton {
                objectName: "addressClose"
                text: qsTr("close")
                enabled: !root.busy
                onClicked: root.close()
            }
            Item {
                Layout.fillWidth: true
            }
            BusyIndicator {
                running: root.busy
                visible: running
                implicitWidth: 32
                implicitHeight: 32
                Accessible.ignored: true
            }
            Button {
                id: saveButton

                objectName: "addressSave"
                text: qsTr("save")
                enabled: !root.busy
                highlighted: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: text
                Accessible.onPressAction: if (enabled) clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: root.address.save()

                KeyboardFocusRing {
                    control: saveButton
                }
            }
        }
    }
}
