import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Invoices
import VexaSell.Pos

/// The portrait sales screen: customer, catalogue (or the checkout), the collapsible cart list, totals
/// and actions in one column; the selected line's editor and the opened item open in bottom sheets.
Pane {
    id: root

    required property SalesScreenController sales
    required property QtObject controller
    required property Component customerView
    required property Component checkoutView
    required property SalesCashierDialogs cashierDialogs
    /// A cashier has the orders ready to pay in the catalogue's place.
    readonly property bool cashierOrders: root.sales.cashierSide.showCashierOrders
    readonly property var catalogue: root.sales.sidePane === "items" && !root.cashierOrders ? catalogueLoader.item : null
    readonly property alias cartList: cartView.list

    padding: 8

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        SalesStatusBar {
            Layout.fillWidth: true
            sales: root.sales
        }
        CustomerSlot {
            Layout.fillWidth: true
            sales: root.sales
            controller: root.controller
            view: root.customerView
        }
        Label {
            objectName: "customerCredit"
            Layout.fillWidth: true
            text: root.sales.customerCards.creditText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SalesCashierRow {
            Layout.fillWidth: true
            sales: root.sales
            dialogs: root.cashierDialogs
        }
        Loader {
            id: catalogueLoader

            Layout.fillWidth: true
            Layout.preferredHeight: root.height * 0.4
            active: root.sales.sidePane !== "checkout"
            sourceComponent: root.cashierOrders ? cashierOrdersView : catalogueView
        }
        Component {
            id: cashierOrdersView

            Item {
                readonly property LandscapeCashierSide side: root.sales.cashierSide.landscapeSide

                // The list shown is the one the reload reads.
                Component.onCompleted: side.tabSettled(side.tabTitles.indexOf("ready_to_pay"))

                CashierOrdersList {
                    anchors.fill: parent
                    side: parent.side
                    enabled: !parent.side.isBusy
                    opacity: enabled ? 1 : 0.5
                }
                CustomLoadingIndicator {
                    anchors.centerIn: parent
                    visible: parent.side.isBusy
                }
            }
        }
        Component {
            id: catalogueView

            ItemListView {
                items: root.sales.items
            }
        }
        Loader {
            objectName: "checkoutSlot"
            Layout.fillWidth: true
            Layout.preferredHeight: root.height * 0.4
            active: root.sales.sidePane === "checkout"
            sourceComponent: root.checkoutView ?? defaultCheckout
            onLoaded: {
                item.sales = root.sales;
                item.controller = root.controller;
            }

            Component {
                id: defaultCheckout

                CheckoutPane {
                    sales: root.sales
                    controller: root.controller
                }
            }
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            enabled: root.sales.stateName !== "created" && root.sales.stateName !== "submitted"

            CartView {
                id: cartView

                width: parent.width
                portrait: true
                cart: root.sales.cart
                showPickingLocation: root.sales.showPickingLocation
            }
        }
        SalesTotals {
            Layout.fillWidth: true
            sales: root.sales
        }
        SalesActionBar {
            Layout.fillWidth: true
            sales: root.sales
            cashierDialogs: root.cashierDialogs
        }
    }

    // The secondary actions of a sale.
    ExpandableFab {
        readonly property SalesCashierSide side: root.sales.cashierSide

        anchors.fill: parent
        z: 1
        visible: root.sales.showHold
        entries: [
            { objectName: "fabShowOffers", labelKey: "show_offers", glyph: "\u2714",
              shown: true, enabled: root.sales.offers.canShow, run: () => offersSheet.open() },
            { objectName: "fabHeldTransactions", labelKey: "all_held_transactions", glyph: "\u23f8",
              shown: true, enabled: root.sales.holdingAllowed, run: () => root.sales.openHeldTransactions() },
            { objectName: "fabItemVariants", labelKey: "item_variants", glyph: "\u2726", shown: true,
              enabled: true, run: () => root.sales.items.openVariants() },
            { objectName: "floatingAction_preview_pick_slip", labelKey: "preview_pick_slip", glyph: "\u2630",
              shown: side.showPickSlip, enabled: root.sales.lineCount > 0, run: () => root.cashierDialogs.openPickSlip() },
            { objectName: "floatingAction_pending_for_approval", labelKey: "pending_for_approval", glyph: "\u2713",
              shown: side.showApprovals, enabled: true, run: () => root.cashierDialogs.openApprovals() }
        ].filter(entry => entry.shown)
    }

    ItemDetailsSheet {
        sales: root.sales
    }

    Drawer {
        id: offersSheet

        objectName: "offersSheet"
        edge: Qt.BottomEdge
        width: root.width
        height: root.height * 0.8
        modal: true
        padding: 12

        OffersListView {
            anchors.fill: parent
            offers: root.sales.offers
            onCloseRequested: offersSheet.close()
        }
    }

    Drawer {
        id: sheet

        objectName: "cartLineSheet"
        edge: Qt.BottomEdge
        width: root.width
        height: Math.min(root.height * 0.8, 560)
        modal: true
        visible: root.sales.cart.editor !== null
        onClosed: {
            if (root.sales.cart.editor)
                root.sales.cart.editor.dismiss();
        }

        Loader {
            anchors.fill: parent
            active: root.sales.cart.editor !== null
            sourceComponent: CartLineEditor {
                editor: root.sales.cart.editor
                cart: root.sales.cart
                showPickingLocation: root.sales.showPickingLocation
            }
        }
    }
}
