pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The catalogue item the cashier opened: what the POS knows of it (code, group, brand, stock, the
/// codings, the lowest selling rate) and its actions: alternatives and a loss of sale (sales only), its
/// picking locations, "add to cart" (inert while the profile hides an item out of stock) and "close".
ColumnLayout {
    id: root

    required property SalesScreenController sales
    readonly property ItemDetails details: sales.itemDetails

    objectName: "itemDetails"
    spacing: 6

    Connections {
        target: root.details
        function onLossOfSalesRequested(form: LossOfSalesForm) {
            lossOfSalesDialog.createObject(root, { form: form });
        }
        function onPickingLocationsRequested(list) {
            pickingLocationsDialog.createObject(root, { list: list });
        }
    }
    ItemDialogs {
        items: root.details
        host: root
    }
    Component {
        id: lossOfSalesDialog

        LossOfSalesDialog {}
    }
    Component {
        id: pickingLocationsDialog

        PickingLocationsDialog {}
    }

    Label {
        Layout.fillWidth: true
        text: root.sales.selectedItemTitle
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 16
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Repeater {
        model: root.details ? [
            [qsTr("item_code"), root.details.itemId],
            [qsTr("available_qty"), root.details.availableQtyText],
            [qsTr("brand"), root.details.brandText],
            [qsTr("minimum_selling_rate"), root.details.minimumSellingRate.toFixed(2)]
        ] : []
        delegate: Label {
            required property var modelData
            Layout.fillWidth: true
            text: modelData[0] + ": " + modelData[1]
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 4

        AppFlatButton {
            objectName: "itemDetailsAlternatives"
            visible: root.details?.isSales ?? false
            text: qsTr("show_item_alternatives_and_replacements")
            onClicked: root.details.openAlternatives()
        }
        AppFlatButton {
            objectName: "itemDetailsLossOfSales"
            visible: root.details?.isSales ?? false
            text: qsTr("add_loss_of_sales")
            onClicked: root.details.openLossOfSales()
        }
        AppFlatButton {
            objectName: "itemDetailsPickingLocations"
            visible: root.details !== null
            text: qsTr("picking_location")
            onClicked: root.details.openPickingLocations()
        }
    }
    RowLayout {
        AppFlatButton {
            objectName: "itemDetailsClose"
            text: qsTr("close")
            onClicked: root.sales.closeItemDetails()
        }
        AppFlatButton {
            objectName: "itemDetailsAdd"
            text: qsTr("add_to_cart")
            enabled: !(root.details?.isOutOfStock ?? false)
            opacity: enabled ? 1 : 0.5
            onClicked: root.details.addToCart()
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
