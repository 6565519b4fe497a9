pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The cart's lines: the whole table in landscape, which keeps the line just added or changed in sight,
/// the collapsible table in portrait (name, discount, quantity, rate, remove).
ColumnLayout {
    id: root

    required property CartController cart
    property bool portrait: false
    /// Each row shows its line's picking location, which opens the item's picking locations.
    property bool showPickingLocation: false
    readonly property alias list: lines
    /// The landscape table's fixed column widths; the name column takes the rest.
    readonly property var columns: ({ swap: 40, number: 28, discount: 64, quantity: 128, step: 40, picking: 80,
                                      price: 84, total: 84, icon: 40 })
    /// The portrait table's, which leave the name room in a 400-wide window.
    readonly property var portraitColumns: ({ discount: 52, quantity: 92, step: 32, rate: 72, icon: 36 })

    spacing: 4

    component Title: Label {
        horizontalAlignment: Text.AlignHCenter
        color: AppStyle.dimmedTextColor
        font.bold: true
        font.pixelSize: 11
        font.capitalization: Font.AllUppercase
        wrapMode: Text.Wrap
        maximumLineCount: 2
    }

    // The portrait table's column titles, over the same widths as its rows; the last one over remove.
    RowLayout {
        objectName: "portraitCartHeader"
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        visible: root.portrait && lines.count > 0
        spacing: 4

        Title {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: qsTr("item_name")
        }
        Title {
            Layout.preferredWidth: root.portraitColumns.discount
            visible: root.cart.showDiscount
            text: qsTr("disc")
        }
        Title {
            Layout.preferredWidth: root.portraitColumns.quantity
            text: qsTr("qty")
        }
        Title {
            Layout.preferredWidth: root.portraitColumns.rate
            text: qsTr("unit_price")
        }
        Item {
            Layout.preferredWidth: root.portraitColumns.icon
        }
    }
    // The landscape table's column titles, over the same widths as its rows.
    RowLayout {
        objectName: "cartHeader"
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        visible: !root.portrait
        spacing: 4

        Item {
            Layout.preferredWidth: root.columns.swap
            visible: root.cart.canReplace
        }
        Title {
            Layout.preferredWidth: root.columns.number
            text: "#"
        }
        Title {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: qsTr("item_name")
        }
        Title {
            Layout.preferredWidth: root.columns.discount
            visible: root.cart.showDiscount
            text: qsTr("discount")
        }
        Title {
            Layout.preferredWidth: root.columns.quantity
            text: qsTr("quantity")
        }
        Title {
            Layout.preferredWidth: root.columns.picking
            visible: root.showPickingLocation
            text: qsTr("picking_location")
        }
        Title {
            Layout.preferredWidth: root.columns.price
            text: qsTr("unit_price")
        }
        Title {
            Layout.preferredWidth: root.columns.price
            text: qsTr("price_after_discount")
        }
        Title {
            Layout.preferredWidth: root.columns.total
            text: qsTr("total")
        }
        Item {
            Layout.preferredWidth: 2 * root.columns.icon + 4
        }
    }

    ListView {
        id: lines

        objectName: "cartList"
        Layout.fillWidth: true
        Layout.fillHeight: !root.portrait
        // Portrait shows every shown line in the screen's scrolling column (room for the empty text).
        Layout.preferredHeight: root.portrait ? Math.max(contentHeight, count === 0 ? 40 : 0) : -1
        interactive: !root.portrait
        clip: true
        spacing: 4
        keyNavigationEnabled: true
        activeFocusOnTab: true
        model: root.portrait ? root.cart.shownLines : root.cart.lines
        Accessible.role: Accessible.List
        Accessible.name: qsTr("cart")
        onActiveFocusChanged: {
            if (activeFocus && currentItem)
                currentItem.forceActiveFocus();
        }
        // A list whose lines came after it was made has no current row, and so none the keys go to.
        onCountChanged: {
            if (count > 0 && currentIndex < 0)
                currentIndex = 0;
        }

        delegate: CartLineRow {
            width: ListView.view.width
            cart: root.cart
            compact: root.portrait
            columns: root.portrait ? root.portraitColumns : root.columns
            showPickingLocation: root.showPickingLocation
            // However the row got the keys: the list gives them back to it.
            onActiveFocusChanged: {
                if (activeFocus)
                    lines.currentIndex = index;
            }
        }

        Label {
            anchors.centerIn: parent
            visible: lines.count === 0
            text: qsTr("no_items_in_cart")
            color: AppStyle.dimmedTextColor
        }
    }
    // The table follows the cashier's work: the line just added or changed comes into sight. (The
    // portrait list lies in the screen's scrolling column.)
    Connections {
        target: root.portrait ? null : root.cart.lines
        function onLineToShow(row: int) {
            lines.positionViewAtIndex(row, ListView.Contain);
        }
    }
    Connections {
        target: root.cart
        function onToastRequested(message) {
            Toasts.showToast(message);
        }
        function onPickingLocationsRequested(list) {
            pickingLocationsDialog.createObject(root, { list: list });
        }
        function onLineOffersRequested(offers) {
            lineOffersDialog.createObject(root, { offers: offers });
        }
    }
    Component {
        id: lineOffersDialog

        // A line's offers.
        ItemDialog {
            id: dialog

            required property var offers

            objectName: "lineOffersDialog"
            title: qsTr("offers")

            ListView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                model: dialog.offers
                delegate: OfferCardView {
                    required property var modelData

                    width: ListView.view.width
                    name: modelData.name
                    fields: modelData.fields
                }
            }
        }
    }
    // The swap cell's and the line editor's alternatives, and their stock.
    ItemDialogs {
        items: root.cart
        host: root
    }
    Component {
        id: pickingLocationsDialog

        PickingLocationsDialog {}
    }
    AppFlatButton {
        objectName: "cartToggle"
        Layout.alignment: Qt.AlignHCenter
        visible: root.portrait && root.cart.showToggle
        text: qsTr(root.cart.toggleTextKey)
        onClicked: root.cart.toggleExpanded()
    }
}
