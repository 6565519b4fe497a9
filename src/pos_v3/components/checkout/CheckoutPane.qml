import QtQuick
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The checkout's form: the sale's totals, the payment methods, the amount paid on the chosen one, the
/// notes and due date. The screen shows the checkout's action (`CheckoutActions`) under it, in sight.
ColumnLayout {
    id: root

    required property SalesScreenController sales
    property QtObject controller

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
}
