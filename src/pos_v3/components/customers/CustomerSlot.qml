import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos

/// The slot of the customer chip and selector: the given view (with `sales` and `controller`), or the
/// customer box of the sale.
Loader {
    id: root

    required property SalesScreenController sales
    required property QtObject controller
    required property Component view

    objectName: "customerSlot"
    sourceComponent: root.view ? root.view : customerBox
    onLoaded: {
        if (root.view) {
            item.sales = root.sales;
            item.controller = root.controller;
        }
    }

    Component {
        id: customerBox

        CustomerSelectorBox {
            controller: root.sales.customers

            // The screen's customer keys.
            Connections {
                target: root.sales

                function onSelectCustomerRequested() {
                    root.sales.customers.select(Window.width > Window.height);
                }
                function onCustomerDetailsRequested() {
                    root.sales.customers.showDetails();
                }
                function onCreateCustomerRequested() {
                    root.sales.customers.add();
                }
            }
        }
    }
}
