import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.PaymentEntry

/// The payment: mode of payment, amount (the cubit's amount text, shared by both layouts) and, for a
/// mode that needs one, the reference number and date.
PaymentEntryCard {
    id: root

    required property PaymentEntryCubit cubit
    required property bool landscape
    readonly property var entry: cubit.state

    dimmed: entry.isSubmitted

    GridLayout {
        Layout.fillWidth: true
        columns: root.landscape ? 2 : 1
        columnSpacing: 12
        rowSpacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1

            FieldTitle {
                text: qsTr("payment_method")
            }
            ComboBox {
                objectName: "paymentEntryModeOfPayment"
                Layout.fillWidth: true
                model: root.cubit.modesOfPayment
                textRole: "title"
                valueRole: "id"
                currentIndex: count > 0 ? indexOfValue(root.entry.selectedModeOfPaymentId) : -1
                font.family: AppStyle.fontFamily
                focusPolicy: Qt.StrongFocus
                Accessible.name: qsTr("payment_method") + ": " + displayText
                onActivated: root.cubit.chooseModeOfPayment(currentValue)
            }
        }
        POSAmountWidget {
            objectName: "paymentEntryAmount"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            title: qsTr("amount")
            currencyText: root.entry.currencyTitle
            text: root.cubit.amountText
            field.placeholderText: "0.00"
            field.font.family: AppStyle.fontFamily
            onEdited: (value, typed) => root.cubit.amountText = typed
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            visible: root.entry.needsReference

            FieldTitle {
                text: qsTr("reference_no")
            }
            TextField {
                id: referenceNumber

                objectName: "paymentEntryReferenceNumber"
                Layout.fillWidth: true
                font.family: AppStyle.fontFamily
                horizontalAlignment: Text.AlignLeft
                Accessible.name: qsTr("reference_no")
                Accessible.description: referenceNumberError.text
                Component.onCompleted: text = root.entry.enteredReferenceNumber
                onTextEdited: root.cubit.enterReferenceNumber(text)

                // The state holds the trimmed text: the field follows it only while not typed in.
                Connections {
                    target: root.cubit
                    function onStateChanged() {
                        if (!referenceNumber.activeFocus)
                            referenceNumber.text = root.entry.enteredReferenceNumber;
                    }
                }
            }
            // Shown from the start: a reference is expected before one is typed.
            Label {
                id: referenceNumberError

                objectName: "paymentEntryReferenceNumberError"
                Layout.fillWidth: true
                visible: text.length > 0
                text: PosControls.fieldError(referenceNumber.text)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: AppStyle.errorColor
                Accessible.ignored: true
            }
        }
        POSDateSelector {
            objectName: "paymentEntryReferenceDate"
            visible: root.entry.needsReference
            title: qsTr("reference_date")
            date: root.entry.enteredReferenceDate
            onChosen: date => root.cubit.chooseReferenceDate(date)
        }
    }
}
