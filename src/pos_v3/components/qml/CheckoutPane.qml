import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The checkout of a sale: its totals, the payment methods, the amount paid on the chosen one, and pay;
/// once the sale is stored, send it again (a failed submission) or print its receipt again.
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
    }
    PaymentMethodCards {
        Layout.fillWidth: true
        selector: root.sales.paymentMethods
        enabled: root.sales.stateName === "checkout"
    }
    PaymentAmountView {
        id: amount

        Layout.fillWidth: true
        panel: root.sales.paymentAmount
        enabled: root.sales.stateName === "checkout"
        onSubmitted: root.sales.pay()
    }
    AppFlatButton {
        objectName: "payButton"
        Layout.fillWidth: true
        visible: root.sales.stateName === "checkout" || root.sales.stateName === "created"
        enabled: !root.sales.busy && (root.sales.stateName === "created" || root.sales.paymentAmount.valid)
        text: root.sales.stateName === "created" ? qsTr("submit") : qsTr("pay")
        onClicked: root.sales.pay()
    }
    AppFlatButton {
        objectName: "reprintButton"
        Layout.fillWidth: true
        visible: root.sales.stateName === "submitted"
        enabled: !root.sales.busy
        text: qsTr("reprint")
        onClicked: root.sales.printAgain()
    }
}
