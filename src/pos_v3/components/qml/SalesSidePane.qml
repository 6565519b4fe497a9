import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The landscape side pane: the checkout while checking out, else the selected line's editor, else the
/// opened item, else the catalogue.
Pane {
    id: root

    required property SalesScreenController sales
    required property QtObject controller
    required property Component checkoutView
    readonly property var catalogue: paneLoader.item && root.sales.sidePane === "items" ? paneLoader.item : null

    padding: 10

    Loader {
        id: paneLoader

        anchors.fill: parent
        sourceComponent: {
            switch (root.sales.sidePane) {
            case "checkout":
                return checkout;
            case "editor":
                return editor;
            case "details":
                return details;
            default:
                return catalogueView;
            }
        }
    }

    Component {
        id: catalogueView

        ItemListView {
            items: root.sales.items
        }
    }
    Component {
        id: editor

        CartLineEditor {
            // The cart lets the editor go before the pane turns back to the catalogue: until then the
            // pane keeps the one it opened with.
            property CartLineDetailsController opened: null

            editor: root.sales.cart.editor ? root.sales.cart.editor : opened
            Component.onCompleted: opened = editor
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

        // The checkout pane's slot.
        Loader {
            objectName: "checkoutSlot"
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
    }
}
