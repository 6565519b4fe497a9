import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The customer form: a new customer's group, type, territory, name, phones, e-mails, national id, notes
/// and, with ZATCA, the VAT number and buyer ids; or a stored customer, whose phones, e-mails and
/// addresses change one at a time on the server through their row buttons.
CustomerDialogFrame {
    id: root

    property CustomerFormController form

    objectName: "customerFormDialog"
    title: form.creating ? qsTr("add_customer") : qsTr("customer_details")
    busy: form.saving || form.working
    // Given once open: a field a key reached while the form opened (a busy machine draws the opening slowly)
    // keeps the keys typed into it.
    onOpened: {
        const focused = root.contentItem.Window.activeFocusItem;
        for (let item = focused; item && focused !== root.contentItem; item = item.parent) {
            if (item === root.contentItem)
                return;
        }
        firstField.focusField();
    }

    Connections {
        target: root.form
        function onToastRequested(message) {
            root.showToast(message);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 8
        spacing: 8
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true

        // Beside the view: a second child would keep the view from sizing itself to the fields.
        ScrollKeys {
            view: scroll.contentItem
        }
        FocusInSight {
            window: root.contentItem.Window.window
            view: scroll.contentItem
            content: fields
            margin: 8
        }
        ScrollView {
            id: scroll

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            // The scroll bar has a lane of its own, so it never covers a field's end or a choice's arrow.
            leftPadding: mirrored ? ScrollBar.vertical.width : 0
            rightPadding: mirrored ? 0 : ScrollBar.vertical.width

            ColumnLayout {
                id: fields

                width: scroll.availableWidth
                spacing: 8

                CustomerChoiceField {
                    id: firstField

                    Layout.fillWidth: true
                    key: "customerGroup"
                    choice: root.form.customerGroup
                    label: qsTr("customerGroup")
                }
                CustomerChoiceField {
                    Layout.fillWidth: true
                    key: "customerType"
                    choice: root.form.customerType
                    label: qsTr("customerType")
                }
                CustomerChoiceField {
                    Layout.fillWidth: true
                    key: "territory"
                    choice: root.form.territory
                    label: qsTr("territory")
                }
                CustomerTextField {
                    objectName: "customerNameField"
                    label: qsTr("customerName")
                    mandatory: true
                    text: root.form.name
                    error: root.form.nameError
                    enabled: root.form.detailsEditable
                    onEdited: text => root.form.name = text
                }

                CustomerSectionHeader {
                    label: qsTr("phone_number")
                    addName: qsTr("add_phone_number")
                    addEnabled: root.form.phones.canAdd && !root.form.working
                    onAdd: root.form.addPhone()
                }
                Repeater {
                    model: root.form.phones
                    delegate: CustomerRow {
                        required property int index
                        required property string text
                        required regionCode
                        required property string error
                        required property bool canSend
                        required property bool canRemove

                        objectName: "customerPhone_" + index
                        phone: true
                        fieldText: text
                        fieldError: error
                        label: qsTr("phone_number")
                        sendVisible: canSend
                        sendName: qsTr("send_phone_number")
                        removeVisible: canRemove
                        removeName: qsTr("remove_phone_number")
                        actionsEnabled: !root.form.working
                        onEdited: (text, region) => root.form.editPhone(index, text, region)
                        onSend: root.form.sendPhone(index)
                        onRemove: root.form.removePhone(index)
                    }
                }

                CustomerSectionHeader {
                    label: qsTr("email")
                    addName: qsTr("add_email")
                    addEnabled: root.form.emails.canAdd && !root.form.working
                    onAdd: root.form.addEmail()
                }
                Repeater {
                    model: root.form.emails
                    delegate: CustomerRow {
                        required property int index
                        required property string text
                        required property string error
                        required property bool canSend
                        required property bool canRemove

                        objectName: "customerEmail_" + index
                        fieldText: text
                        fieldError: error
                        label: qsTr("email")
                        inputHints: Qt.ImhEmailCharactersOnly
                        sendVisible: canSend
                        sendName: qsTr("send_email")
                        removeVisible: canRemove
                        removeName: qsTr("remove_email")
                        actionsEnabled: !root.form.working
                        onEdited: text => root.form.editEmail(index, text)
                        onSend: root.form.sendEmail(index)
                        onRemove: root.form.removeEmail(index)
                    }
                }

                CustomerSectionHeader {
                    id: addressHeader

                    label: qsTr("address")
                    addName: qsTr("add_address")
                    addEnabled: root.form.addresses.canAdd && !root.form.working
                    onAdd: root.form.openAddress(-1)
                }
                Repeater {
                    model: root.form.addresses
                    delegate: RowLayout {
                        id: addressRow

                        required property int index
                        required property string title

                        objectName: "customerAddress_" + index
                        Layout.fillWidth: true

                        Label {
                            Layout.fillWidth: true
                            text: addressRow.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                        }
                        AppFlatButton {
                            objectName: "editAddress"
                            text: "✎"
                            foregroundColor: AppStyle.primaryTextColor
                            enabled: !root.form.working
                            Accessible.name: qsTr("edit_address") + ", " + addressRow.title
                            onClicked: root.form.openAddress(addressRow.index)
                        }
                        AppFlatButton {
                            objectName: "removeAddress"
                            text: "✕"
                            foregroundColor: AppStyle.primaryTextColor
                            enabled: !root.form.working
                            Accessible.name: qsTr("remove_address") + ", " + addressRow.title
                            onClicked: root.form.removeAddress(addressRow.index)
                        }
                    }
                }

                CustomerTextField {
                    objectName: "customerNationalIdField"
                    label: qsTr("nationalID")
                    text: root.form.nationalId
                    enabled: root.form.detailsEditable
                    onEdited: text => root.form.nationalId = text
                }
                CustomerTextField {
                    objectName: "customerNotesField"
                    label: qsTr("notes")
                    text: root.form.notes
                    enabled: root.form.detailsEditable
                    onEdited: text => root.form.notes = text
                }

                CustomerTextField {
                    objectName: "customerVatField"
                    visible: root.form.zatcaEnabled
                    label: qsTr("vat_number")
                    text: root.form.vatNumber
                    error: root.form.vatError
                    enabled: root.form.vatEditable
                    inputHints: Qt.ImhDigitsOnly
                    onEdited: text => root.form.vatNumber = text
                }
                Label {
                    visible: root.form.zatcaEnabled
                    text: qsTr("additional_ids")
                    font.bold: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: root.form.zatcaEnabled ? root.form.zatcaIds : null
                    // The roles "label" and "text" are the field's own property names: read through `model`.
                    delegate: CustomerTextField {
                        objectName: "customerBuyerId_" + index
                        label: model.label
                        text: model.text
                        enabled: model.editable
                        onEdited: value => root.form.zatcaIds.setText(index, value)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            AppFlatButton {
                objectName: "customerFormClose"
                text: qsTr("close")
                enabled: !root.busy
                onClicked: root.close()
            }
            Item {
                Layout.fillWidth: true
            }
            BusyIndicator {
                running: root.form.saving
                visible: running
                implicitWidth: 32
                implicitHeight: 32
                Accessible.ignored: true
            }
            Button {
                id: saveButton

                objectName: "customerFormSave"
                text: qsTr("save")
                enabled: root.form.canSave && !root.busy
                highlighted: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: text
                Accessible.onPressAction: if (enabled) clicked()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: root.form.save()

                KeyboardFocusRing {
                    control: saveButton
                }
            }
        }
    }

    // The question before a stored phone, e-mail or address is deleted on the server.
    AppPopup {
        objectName: "customerRemovalQuestion"
        visible: root.form.removalPending
        barrierDismissible: false
        closePolicy: Popup.NoAutoClose

        Column {
            width: parent.width
            spacing: 12

            Label {
                width: parent.width
                text: qsTr("delete_customer_details")
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Row {
                anchors.right: parent.right
                spacing: 8

                AppFlatButton {
                    objectName: "customerRemovalCancel"
                    text: qsTr("cancel")
                    enabled: !root.form.working
                    onClicked: root.form.cancelRemoval()
                }
                AppFlatButton {
                    objectName: "customerRemovalProceed"
                    text: qsTr("proceed")
                    enabled: !root.form.working
                    foregroundColor: AppStyle.primaryTextColor
                    onClicked: root.form.proceedRemoval()
                }
            }
        }
    }

    CustomerDialogHost {
        id: addressHost

        targetName: "address"
        target: root.form.addressForm
        dialog: Component {
            CustomerAddressDialog {}
        }
        // An address form that saves stays until the save has ended.
        onDismissed: {
            root.form.closeAddressForm();
            addressHost.reopen();
        }
        // The keyboard comes back to the addresses.
        onRemoved: addressHeader.focusAdd()
    }
}
