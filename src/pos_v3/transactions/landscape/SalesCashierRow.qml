import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The cashier workflow's controls above the cart: how the order is to be paid (a seller's), the link
/// to the sales waiting for approval, the prepaid orders, and the sales person.
Flow {
    id: root

    required property SalesScreenController sales
    required property SalesCashierDialogs dialogs
    readonly property SalesCashierSide side: root.sales.cashierSide

    spacing: 12

    TransactionTypeSwitchView {
        visible: root.side.showTransactionType
        typeSwitch: root.side.transactionType
    }
    AppLink {
        objectName: "pendingForApproval"
        visible: root.side.showApprovals
        text: qsTr("pending_for_approval")
        color: AppStyle.accentTextColor
        onActivated: root.dialogs.openApprovals()
    }
    AppLink {
        objectName: "showPrepayments"
        visible: root.side.showPrepayments
        text: qsTr("show_prepayments")
        onActivated: root.dialogs.openPrepayments()
    }
    SalesPersonPickerView {
        visible: root.side.showSalesPerson
        width: Math.max(200, root.width * 0.3)
        enabled: root.sales.canChooseSalesPerson
        picker: root.side.salesPersons
    }
}
