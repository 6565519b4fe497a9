import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos

/// The slot of the customer chip and selector: the given view (with `sales` and `controller`), or the
/// selected customer's name until one is given.
Loader {
    id: root

    required property SalesScreenController sales
    required property QtObject controller
    required property Component view

    objectName: "customerSlot"
    sourceComponent: view ?? customerName
    onLoaded: {
        if (view) {
            item.sales = root.sales;
            item.controller = root.controller;
        }
    }

    Component {
        id: customerName

        Label {
            objectName: "customerName"
            text: root.sales.customerTitle.length > 0 ? root.sales.customerTitle : qsTr("select_customer_first")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }
    }
}
