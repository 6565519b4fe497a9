import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The landscape main pane: the customer's cards, the customer slot, the cart table, the totals and the action bar. It is
/// dimmed and inert while a created transaction waits for its submission.
Pane {
    id: root

    required property SalesScreenController sales
    required property QtObject controller
    required property Component customerView
    required property SalesCashierDialogs cashierDialogs
    readonly property alias cartList: cartView.list

    padding: 16
    background: Rectangle {
        color: "#EDECEC"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            enabled: root.sales.saleEditable
            opacity: enabled ? 1 : 0.5

            CustomerInformationRow {
                Layout.fillWidth: true
                cards: root.sales.customerCards
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 20

                CustomerSlot {
                    Layout.fillWidth: true
                    sales: root.sales
                    controller: root.controller
                    view: root.customerView
                }
                AppFlatButton {
                    objectName: "showOffersButton"
                    visible: root.sales.showHold
                    enabled: root.sales.offers.canShow
                    opacity: enabled ? 1 : 0.5
                    text: qsTr("show_offers")
                    foregroundColor: AppStyle.primaryTextColor
                    font.bold: true
                    onClicked: root.sales.offers.toggleShown()
                }
            }
            SalesCashierRow {
                Layout.fillWidth: true
                sales: root.sales
                dialogs: root.cashierDialogs
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                Label {
                    objectName: "cartCount"
                    text: root.sales.itemsPiecesText
                    color: AppStyle.dimmedTextColor
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Label {
                    objectName: "offerSummary"
                    visible: text.length > 0
                    text: root.sales.offerSummaryText
                    color: AppStyle.primaryTextColor
                    font.bold: true
                    font.pixelSize: 12
                    padding: 4
                    background: Rectangle {
                        radius: 6
                        color: "white"
                    }
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item {
                    Layout.fillWidth: true
                }
                AppLink {
                    objectName: "discountLink"
                    visible: root.sales.showDiscount
                    enabled: root.sales.canDiscount
                    opacity: enabled ? 1 : 0.5
                    text: qsTr("add_discount")
                    onActivated: root.sales.openDiscount()
                }
            }
            CartView {
                id: cartView

                Layout.fillWidth: true
                Layout.fillHeight: true
                cart: root.sales.cart
                showPickingLocation: root.sales.showPickingLocation
            }
            PricingSummaryView {
                Layout.fillWidth: true
                summary: root.sales.cartSummary
                currencyId: root.sales.currencyId
                currencyTitle: root.sales.currencyTitle
            }
        }
        SalesActionBar {
            Layout.fillWidth: true
            sales: root.sales
            cashierDialogs: root.cashierDialogs
        }
    }
}
