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
    AppFlatButton {
        objectName: "payButton"
        Layout.fillWidth: true
        visible: root.sales.showPay
        enabled: root.sales.canPay
        text: qsTr(root.sales.payTextKey)
        onClicked: root.sales.pay()
    }
    AppFlatButton {
        id: reprintButton

        objectName: "reprintButton"
        Layout.fillWidth: true
        visible: root.sales.showPrint
        enabled: !root.sales.busy
        text: root.sales.printCount > 0 ? qsTr("reprint") : qsTr("print")
        Accessible.description: root.sales.printCount > 0 ? String(root.sales.printCount) : ""
        onClicked: root.sales.printAgain()

        // The counter badge: how often the receipt was printed.
        Rectangle {
            objectName: "printCountBadge"
            visible: root.sales.printCount > 0
            width: 22
            height: 22
            radius: 11
            color: AppStyle.primaryColor
            anchors.top: parent.top
            anchors.topMargin: -10
            x: AppDirectionality.isRightToLeft ? 8 : parent.width - width - 8

            Label {
                anchors.centerIn: parent
                text: root.sales.printCount
                color: "white"
                font.bold: true
                font.pixelSize: 11
            }
        }
    }
}
