import QtQuick
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The checkout of a sale: its totals, the payment methods, the amount paid on the chosen one, the notes
/// and due date, and its actions (`CheckoutActions`).
ColumnLayout {
    id: root

    required property SalesScreenController sales
    property QtObject controller
    /// False where the screen shows the actions itself (`CheckoutActions`, pinned in portrait).
    property bool showsActions: true

    objectName: "checkoutPane"
    spacing: 8

    Connections {
        target: root.sales

        function onFocusAmountRequested() {
            Qt.callLater(amount.focusAmount);
        }
    }

    PricingSummaryView {
        Layout.fillWidth: true
        summary: root.sales.pricingSummary
        currencyId: root.sales.currencyId
        currencyTitle: root.sales.currencyTitle
    }
    PaymentMethodCards {
        Layout.fillWidth: true
        selector: root.sales.paymentMethods
        enabled: root.sales.takingPayment
    }
    PaymentAmountView {
        id: amount

        Layout.fillWidth: true
        panel: root.sales.paymentAmount
        enabled: root.sales.takingPayment
        onSubmitted: root.sales.pay()
    }
    NotesAndDueDate {
        Layout.fillWidth: true
        sales: root.sales
        enabled: root.sales.takingPayment
    }
    CheckoutActions {
        Layout.fillWidth: true
        visible: root.showsActions
        sales: root.sales
    }
}
