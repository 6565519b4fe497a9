import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The buttons that move the transaction along: validate (online), the seller's hand-over to the
/// cashier or credit-facility submission, checkout, edit (in the checkout) and new/clear, hold for a
/// sale, and the pick-slip preview where picking is by location.
Flow {
    id: root

    required property SalesScreenController sales
    required property SalesCashierDialogs cashierDialogs
    readonly property SalesCashierSide side: root.sales.cashierSide
    readonly property real buttonWidth: Math.max(110, (root.width - 4 * root.spacing) / 5)

    spacing: 8

    AppFlatButton {
        objectName: "validateButton"
        width: root.buttonWidth
        visible: root.sales.showValidate
        enabled: root.sales.canValidateNow
        text: root.sales.validating ? qsTr("loading") : qsTr("validate")
        onClicked: root.sales.validate()
    }
    AppFlatButton {
        objectName: "sendToCashierButton"
        width: root.buttonWidth
        visible: root.sales.showSaleActions && root.side.showSendToCashier
        enabled: root.sales.canSendToCashier
        text: root.side.sendToCashier.loading ? qsTr("loading") : qsTr("send_to_cashier")
        onClicked: root.side.sendToCashier.press()
    }
    AppFlatButton {
        objectName: "creditFacilityButton"
        width: root.buttonWidth
        visible: root.sales.showSaleActions && root.side.showCreditFacility
        enabled: root.side.creditFacility.enabled
        text: root.side.creditFacility.loading ? qsTr("loading") : qsTr("submit")
        onClicked: root.side.creditFacility.press()
    }
    AppFlatButton {
        objectName: "checkoutButton"
        width: root.buttonWidth
        visible: root.sales.showCheckout
        enabled: root.sales.canCheckout
        text: qsTr(root.sales.checkoutTextKey)
        onClicked: root.sales.checkout()
    }
    AppFlatButton {
        objectName: "editButton"
        width: root.buttonWidth
        visible: root.sales.showEdit
        text: qsTr("edit")
        onClicked: root.sales.edit()
    }
    AppFlatButton {
        objectName: "clearButton"
        width: root.buttonWidth
        text: qsTr(root.sales.clearTextKey)
        onClicked: root.sales.clearAndReload()
    }
    AppFlatButton {
        objectName: "holdButton"
        width: root.buttonWidth
        visible: root.sales.showHoldButton
        enabled: root.sales.canHold
        text: qsTr("hold")
        onClicked: root.sales.hold()
    }
    AppFlatButton {
        objectName: "previewPickSlipButton"
        width: root.buttonWidth
        visible: root.sales.showSaleActions && root.side.showPickSlip
        enabled: root.sales.canPreviewPickSlip
        text: qsTr("preview_pick_slip")
        onClicked: root.cashierDialogs.openPickSlip()
    }
}
