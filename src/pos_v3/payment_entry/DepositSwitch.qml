import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.PaymentEntry

/// The deposit choice: the money goes to the customer's account instead of the ticked invoices.
Switch {
    id: root

    required property PaymentEntryCubit cubit

    objectName: "paymentEntryDeposit"
    text: qsTr("deposit_payment")
    font.family: AppStyle.fontFamily
    focusPolicy: Qt.StrongFocus
    checked: cubit.state.isDepositMode
    Accessible.name: text
    Accessible.onPressAction: if (enabled) root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()
    onClicked: {
        root.cubit.switchDepositMode();
        root.checked = Qt.binding(() => root.cubit.state.isDepositMode);
    }

    function activate() {
        root.toggle();
        root.clicked();
    }
}
