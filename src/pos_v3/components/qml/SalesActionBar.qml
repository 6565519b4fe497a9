import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The buttons that move the transaction along: validate (online), checkout, edit (in the checkout) and
/// new/clear, and hold for a sale.
RowLayout {
    id: root

    required property SalesScreenController sales

    spacing: 8

    AppFlatButton {
        objectName: "validateButton"
        Layout.fillWidth: true
        visible: root.sales.showValidate
        enabled: root.sales.canValidateNow
        text: qsTr("validate")
        onClicked: root.sales.validate()
    }
    AppFlatButton {
        objectName: "checkoutButton"
        Layout.fillWidth: true
        visible: root.sales.showCheckout
        enabled: root.sales.canCheckout
        text: qsTr("pos_checkout_landscape")
        onClicked: root.sales.checkout()
    }
    AppFlatButton {
        objectName: "editButton"
        Layout.fillWidth: true
        visible: root.sales.showEdit
        text: qsTr("edit")
        onClicked: root.sales.edit()
    }
    AppFlatButton {
        objectName: "clearButton"
        Layout.fillWidth: true
        text: qsTr(root.sales.clearTextKey)
        onClicked: root.sales.clearAndReload()
    }
    AppFlatButton {
        objectName: "holdButton"
        Layout.fillWidth: true
        visible: root.sales.showHold && root.sales.stateName !== "checkout" && root.sales.stateName !== "created"
        enabled: root.sales.canHold
        text: qsTr("hold")
        onClicked: root.sales.hold()
    }
}
