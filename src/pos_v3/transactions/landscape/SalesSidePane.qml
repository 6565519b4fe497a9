import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The landscape side pane: the sale's offers while shown (unless an item is opened), else the checkout
/// while checking out, else the selected line's editor, else the opened item, else the catalogue.
Pane {
    id: root

    required property SalesScreenController sales
    required property QtObject controller
    required property Component checkoutView
    readonly property var catalogue: paneLoader.item && root.sales.sidePane === "items" ? paneLoader.item : null

    padding: 10

    // The editor the pane shows: the selected line's, kept while the pane turns back to the catalogue
    // so that the leaving editor view never binds to nothing.
    property CartLineDetailsController shownEditor

    Component.onCompleted: shownEditor = root.sales.cart.editor
    Connections {
        target: root.sales.cart
        function onEditorChanged() {
            if (root.sales.cart.editor)
                root.shownEditor = root.sales.cart.editor;
        }
    }

    Loader {
        id: paneLoader

        anchors.fill: parent
        sourceComponent: {
            switch (root.sales.sidePane) {
            case "offers":
                return offersView;
            case "checkout":
                return checkout;
            case "editor":
                // The pane can turn to the editor before the cart has made it (both follow the selected line).
                return root.shownEditor ? editor : null;
            case "details":
                return details;
            default:
                return catalogueView;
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
        id: offersView

        OffersListView {
            offers: root.sales.offers
            closable: true
        }
    }
    Component {
        id: editor

        CartLineEditor {
            editor: root.shownEditor
            cart: root.sales.cart
            showPickingLocation: root.sales.showPickingLocation
        }
    }
    Component {
        id: details

        ItemDetailsPane {
            sales: root.sales
        }
    }
    Component {
        id: checkout

        // The checkout's form scrolls where the pane is shorter than it; its action stays in sight under it.
        ColumnLayout {
            spacing: 8

            Flickable {
                id: checkoutScroll

                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: checkoutSlot.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    id: checkoutBar
                }

                // The checkout pane's slot. While the form scrolls, the scroll bar has a lane of its own, so
                // it never covers an amount at the form's edge.
                Loader {
                    id: checkoutSlot

                    objectName: "checkoutSlot"
                    x: checkoutBar.mirrored && checkoutBar.size < 1 ? checkoutBar.width : 0
                    width: checkoutScroll.width - (checkoutBar.size < 1 ? checkoutBar.width : 0)
                    height: item ? item.implicitHeight : 0
                    sourceComponent: root.checkoutView ?? defaultCheckout
                    onLoaded: {
                        item.sales = root.sales;
                        item.controller = root.controller;
                    }
                }
            }
            // Tab brings every field into sight.
            FocusInSight {
                window: checkoutScroll.Window.window
                view: checkoutScroll
                content: checkoutSlot
            }
            CheckoutActions {
                Layout.fillWidth: true
                sales: root.sales
            }
            Component {
                id: defaultCheckout

                CheckoutPane {
                    sales: root.sales
                    controller: root.controller
                }
            }
        }
    }
}
