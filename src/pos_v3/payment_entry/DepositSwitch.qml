import QtQuick
import VexaSell.Widgets
import VexaSell.PaymentEntry

/// The deposit choice: the money goes to the customer's account instead of the ticked invoices.
AppToggleButton {
    id: root

    required property PaymentEntryCubit cubit

    objectName: "paymentEntryDeposit"
    onText: qsTr("deposit_payment")
    offText: qsTr("deposit_payment")
    textColor: AppStyle.dimmedTextColor
    value: cubit.state.isDepositMode
    onChangeRequested: root.cubit.switchDepositMode()
}
