import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The loss-of-sale form: for an item (its title and the quantity asked) or none (a description then
/// required), a reason taken from the loaded ones by its title, a description and "submit", which acts
/// once a reason is chosen. The form closes once the server took the record; a refusal keeps it open
/// with everything typed.
ItemDialog {
    id: dialog

    required property LossOfSalesForm form

    objectName: "lossOfSalesDialog"
    title: qsTr("add_loss_of_sales")
    onHolderClosed: form.close()
    onOpened: reason.forceActiveFocus()

    Connections {
        target: dialog.form
        function onCloseRequested() {
            dialog.close();
        }
    }
    Connections {
        target: dialog.form.cubit
        function onToastRequested(message) {
            Toasts.showToast(message);
        }
    }

    BusyIndicator {
        Layout.alignment: Qt.AlignHCenter
        visible: dialog.form.loadingReasons
        running: visible
    }
    Label {
        objectName: "lossOfSalesError"
        Layout.fillWidth: true
        visible: dialog.form.reasonsError.length > 0
        text: dialog.form.reasonsError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppStyle.errorColor
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: !dialog.form.loadingReasons && dialog.form.reasonsError.length === 0
        spacing: 8

        Label {
            objectName: "lossOfSalesItem"
            Layout.fillWidth: true
            visible: dialog.form.hasItem
            text: dialog.form.itemTitle
            textFormat: Text.PlainText
            font.bold: true
            maximumLineCount: 2
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            Layout.fillWidth: true

            AutoCompleteTextFormField {
                id: reason

                objectName: "lossOfSalesReason"
                Layout.fillWidth: true
                hint: qsTr("select_loss_of_sale_reason")
                options: dialog.form.reasonTitles
                onOptionChosen: index => {
                    if (index >= 0)
                        dialog.form.chooseReason(options[index]);
                }
            }
            AppFlatButton {
                objectName: "lossOfSalesClearReason"
                text: "\u00d7"
                Accessible.name: qsTr("clear")
                onClicked: {
                    reason.text = "";
                    dialog.form.cubit.clearReason();
                }
            }
        }
        CustomTextFieldWidget {
            Layout.fillWidth: true
            visible: dialog.form.hasItem

            NumberField {
                id: quantity

                objectName: "lossOfSalesQuantity"
                placeholderText: qsTr("qty")
                Accessible.name: qsTr("qty")
                // Typed or emptied by the clear button.
                onTextChanged: dialog.form.cubit.quantity = text
                onEditingFinished: text = dialog.form.formattedQuantity(text)
            }
        }
        Label {
            objectName: "lossOfSalesQuantityError"
            visible: quantity.visible && text.length > 0
            text: dialog.form.quantityError(quantity.text)
            textFormat: Text.PlainText
            color: AppStyle.errorColor
            Accessible.role: Accessible.Notification
            Accessible.name: text
        }
        CustomTextFieldWidget {
            Layout.fillWidth: true
            fieldHeight: 100
            textItem: description

            ScrollView {
                TextArea {
                    id: description

                    objectName: "lossOfSalesDescription"
                    placeholderText: qsTr("description")
                    wrapMode: TextEdit.Wrap
                    horizontalAlignment: Text.AlignLeft
                    Accessible.name: qsTr("description")
                    onTextChanged: {
                        if (length > 2500)
                            remove(2500, length);
                        dialog.form.cubit.description = text;
                    }
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
        AppFlatButton {
            objectName: "lossOfSalesSubmit"
            Layout.alignment: Qt.AlignHCenter
            enabled: dialog.form.canSubmit && !dialog.form.submitting
            text: qsTr("submit").toUpperCase()
            Accessible.name: qsTr("submit")
            onClicked: dialog.form.send()
        }
    }
}
