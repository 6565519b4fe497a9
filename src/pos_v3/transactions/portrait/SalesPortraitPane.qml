import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Invoices
import VexaSell.Pos

/// The portrait sales screen: under the status bar one scrolling column of customer, catalogue (or the
/// checkout) and the collapsible cart list, then the totals and the action row, always in sight; the
/// selected line's editor and the opened item open in bottom sheets.
Pane {
    id: root

    required property SalesScreenController sales
    required property QtObject controller
    required property Component customerView
    required property Component checkoutView
    required property SalesCashierDialogs cashierDialogs
    /// The quotation list's entry (its `offered` flag and `openList()`), when the screen has one.
    property QtObject quotationList: null
    /// A cashier has the orders ready to pay in the catalogue's place.
    readonly property bool cashierOrders: root.sales.cashierSide.showCashierOrders
    readonly property var catalogue: root.sales.sidePane === "items" && !root.cashierOrders ? catalogueLoader.item : null
    readonly property alias cartList: cartView.list

    padding: 8

    /// After the first frame the catalogue becomes one short page, if the window still stands upright: the
    /// screen builds this pane for a moment before it takes a landscape window's size.
    function limitItemList(): void {
        const window = root.Window.window;
        if (window && window.width <= window.height)
            root.sales.useLimitedItemList();
    }

    Component.onCompleted: Qt.callLater(root.limitItemList)

    // The pull on the keyboard.
    Shortcut {
        sequence: "F5"
        onActivated: root.sales.pullToRefresh()
    }

    // Tab and the screen's keys move the focus through the scrolling column.
    FocusInSight {
        window: root.Window.window
        view: scroller
        content: column
    }
    // The line just added or changed comes out from under the totals, as far as the control in use (the
    // item search, where the next scan lands) stays in sight with it. Its row lays itself out after the
    // change: it is brought again while the column grows, for a moment.
    property int lineToShow: -1

    Connections {
        target: root.sales.cart.lines

        function onLineToShow(row: int) {
            root.lineToShow = row;
            lineToShowExpiry.restart();
            Qt.callLater(root.showLine);
        }
    }
    Connections {
        target: column

        function onImplicitHeightChanged() {
            if (root.lineToShow >= 0)
                Qt.callLater(root.showLine);
        }
    }
    Timer {
        id: lineToShowExpiry

        interval: 1000
        onTriggered: root.lineToShow = -1
    }
    function showLine(): void {
        const line = root.lineToShow >= 0 ? cartView.list.itemAtIndex(root.lineToShow) : null;
        if (!line)
            return;
        // The positions of the column that show the line whole, and the focused control with it.
        const lineTop = line.mapToItem(column, 0, 0).y;
        let first = lineTop + line.height - scroller.height;
        let last = lineTop;
        const focused = root.Window.activeFocusItem;
        if (focused && inColumn(focused)) {
            const focusTop = focused.mapToItem(column, 0, 0).y;
            first = Math.max(first, focusTop + focused.height - scroller.height);
            last = Math.min(last, focusTop);
        }
        if (first <= last)
            scroller.contentY = Math.max(0, Math.min(Math.max(first, Math.min(scroller.contentY, last)),
                                                     scroller.contentHeight - scroller.height));
    }
    function inColumn(item: Item): bool {
        for (let parent = item; parent; parent = parent.parent) {
            if (parent === column)
                return true;
        }
        return false;
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        SalesStatusBar {
            Layout.fillWidth: true
            sales: root.sales
        }
        // One scrolling column between the status bar and the action row: however short the window, every
        // part of the sale is reached by scrolling, and the action row stays in sight. Pulled down past its
        // top (a ScrollView would not let it), it starts over, as F5 does.
        Flickable {
            id: scroller

            objectName: "portraitScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: {
                if (contentY < originY - 80)
                    root.sales.pullToRefresh();
            }
            ScrollBar.vertical: ScrollBar {
                id: columnBar
            }

            ColumnLayout {
                id: column

                // The scroll bar has a lane of its own, so it never covers an amount at the column's edge.
                x: columnBar.mirrored ? columnBar.width : 0
                width: scroller.width - columnBar.width
                spacing: 8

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
                    // A list of its own: tall enough for a few cards, short enough to leave the cart in sight.
                    Layout.preferredHeight: Math.max(280, scroller.height * 0.5)
                    active: root.sales.sidePane !== "checkout"
                    visible: active
                    sourceComponent: root.cashierOrders ? cashierOrdersView : catalogueView
                }
                Loader {
                    id: checkoutLoader

                    objectName: "checkoutSlot"
                    Layout.fillWidth: true
                    Layout.preferredHeight: item ? item.implicitHeight : 0
                    active: root.sales.sidePane === "checkout"
                    visible: active
                    sourceComponent: root.checkoutView ?? defaultCheckout
                    onLoaded: {
                        item.sales = root.sales;
                        item.controller = root.controller;
                    }
                }
                CartView {
                    id: cartView

                    Layout.fillWidth: true
                    portrait: true
                    enabled: root.sales.saleEditable
                    cart: root.sales.cart
                    showPickingLocation: root.sales.showPickingLocation
                }
                // The cart's count, its offers and the discount, then the totals as a plain column.
                RowLayout {
                    Layout.fillWidth: true
                    visible: root.sales.cartSummary.shown
                    spacing: 10

                    Label {
                        objectName: "cartCount"
                        text: root.sales.itemsPiecesText
                        color: AppStyle.dimmedTextColor
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    // Also the room between the count and the discount when there is no offer.
                    Label {
                        objectName: "offerSummary"
                        Layout.fillWidth: true
                        text: root.sales.offerSummaryText
                        color: AppStyle.primaryTextColor
                        font.bold: true
                        font.pixelSize: 12
                        // Whole on two lines where the row is narrow.
                        wrapMode: Text.WordWrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Accessible.ignored: text.length === 0

                        // The same list as the floating button's "show_offers".
                        TapHandler {
                            enabled: root.sales.offers.canShow
                            onTapped: offersSheet.open()
                        }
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
                // In every mode, Sales too, where no checkout opens; the open checkout holds its own.
                NotesAndDueDate {
                    Layout.fillWidth: true
                    visible: root.sales.cartSummary.shown && !checkoutLoader.active
                    enabled: root.sales.saleEditable
                    sales: root.sales
                }
            }
        }
        // The totals, or in the checkout its action, stay in sight under the column, with room at their
        // end for the floating button, which then covers no line of the cart and no amount.
        RowLayout {
            objectName: "portraitTotals"
            Layout.fillWidth: true
            visible: (root.sales.sidePane !== "checkout" && root.sales.cartSummary.shown) || pinnedActions.visible
                     || fab.visible
            spacing: 0
            LayoutMirroring.enabled: AppDirectionality.isRightToLeft

            // The checkout shows the totals at its head.
            PricingSummaryView {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                visible: root.sales.sidePane !== "checkout" && root.sales.cartSummary.shown
                summary: root.sales.cartSummary
                currencyId: root.sales.currencyId
                currencyTitle: root.sales.currencyTitle
            }
            CheckoutActions {
                id: pinnedActions

                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                visible: root.sales.sidePane === "checkout"
                sales: root.sales
            }
            Item {
                visible: fab.visible
                implicitWidth: fab.buttonRoom
                implicitHeight: fab.buttonRoom
            }
        }
        SalesActionBar {
            id: actionBar

            objectName: "salesActionBar"
            Layout.fillWidth: true
            sales: root.sales
            cashierDialogs: root.cashierDialogs
        }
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

        SalesCatalogue {
            sales: root.sales
        }
    }
    Component {
        id: defaultCheckout

        CheckoutPane {
            sales: root.sales
            controller: root.controller
        }
    }

    // The secondary actions of a sale, over the column and above the action row.
    ExpandableFab {
        id: fab

        readonly property SalesCashierSide side: root.sales.cashierSide

        anchors.fill: parent
        anchors.bottomMargin: actionBar.height
        z: 1
        visible: root.sales.showHold
        entries: [
            { objectName: "fabShowOffers", labelKey: "show_offers", glyph: "\u2714",
              shown: true, enabled: root.sales.offers.canShow, run: () => offersSheet.open() },
            { objectName: "fabHeldTransactions", labelKey: "all_held_transactions", glyph: "\u23f8",
              shown: true, enabled: root.sales.holdingAllowed, run: () => root.sales.openHeldTransactions() },
            { objectName: "fabItemVariants", labelKey: "item_variants", glyph: "\u2726", shown: true,
              enabled: !root.sales.readOnlyCart, run: () => root.sales.items.openVariants() },
            { objectName: "fabAllQuotations", labelKey: "all_quotations", glyph: "\u2637",
              shown: root.quotationList !== null && root.quotationList.offered, enabled: true,
              run: () => root.quotationList.openList() },
            { objectName: "floatingAction_preview_pick_slip", labelKey: "preview_pick_slip", glyph: "\u2630",
              shown: side.showPickSlip, enabled: root.sales.canPreviewPickSlip, run: () => root.cashierDialogs.openPickSlip() },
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
        focus: true
        padding: 12
        onAboutToShow: offersFocusReturn.record(root.Window.window)
        onClosed: offersFocusReturn.giveBack()

        FocusReturn {
            id: offersFocusReturn
        }

        OffersListView {
            anchors.fill: parent
            offers: root.sales.offers
            onCloseRequested: offersSheet.close()
        }
    }

    EditorSheet {
        id: sheet

        objectName: "cartLineSheet"
        width: root.width
        height: Math.min(root.height * 0.8, 560)
        editor: root.sales.cart.editor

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
