import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Invoices

/// The orders ready to pay with their search field: a tap loads the order into the cart, read-only; the
/// card's stop action stops it. Shown, the list reads its first page.
ColumnLayout {
    id: root

    required property LandscapeCashierSide side

    spacing: 8

    CashierSearchRow {
        Layout.fillWidth: true
        name: "orders"
        hint: "basic_order_search_hint"
        initialText: root.side.searchOrder
        onSearched: text => root.side.search(text)
        onReloaded: root.side.reload()
    }
    ListView {
        objectName: "ordersList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 8
        model: root.side.readyToPayOrders
        boundsBehavior: Flickable.DragOverBounds
        Component.onCompleted: root.side.ordersShown(count - 1)
        onDragEnded: {
            if (contentY < originY - 80)
                root.side.reload();
        }

        delegate: OrderCard {
            required property var item
            required property int index

            width: ListView.view.width
            card: item
            hasStopAction: true
            Component.onCompleted: root.side.ordersShown(index)
            onChosen: root.side.loadOrder(index)
            onStopRequested: root.side.stopOrder(index)
        }

        Label {
            anchors.centerIn: parent
            visible: parent.count === 0
            text: qsTr("no_items")
            color: AppStyle.dimmedTextColor
        }
    }
}
