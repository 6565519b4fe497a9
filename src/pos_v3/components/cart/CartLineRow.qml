pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// One line of the cart: a row of the landscape table (swap, number, code and name, discount, quantity,
/// picking location, unit price struck through when discounted, price after discount, total, offers,
/// remove) or of the portrait table (name on up to three lines, discount marked green when given,
/// quantity, the charged rate with its currency, remove). A tap or Enter selects
/// the line for editing; its keys ("+", keypad "−", Delete, Alt+T) go to the cart's row keys.
ItemDelegate {
    id: root

    required property CartController cart
    required property int index
    required property string title
    required property string itemCode
    required property string quantityText
    required property string rateText
    required property string discountText
    required property bool hasDiscount
    required property string lineTotal
    required property bool freeLine
    required property bool quantityLocked
    required property string pickingLocation
    required property int offersCount
    required property int number
    required property string unitPrice
    required property bool unitPriceStruck
    required property string priceAfterDiscount
    required property string currency
    /// A row of the portrait table, not of the landscape one.
    property bool compact: false
    /// The table's column widths (CartView), which its header shares.
    property var columns: ({})
    property bool showPickingLocation: false

    objectName: "cartLine" + index
    focusPolicy: Qt.TabFocus
    enabled: cart.lineActionsEnabled && !freeLine
    opacity: freeLine || cart.readOnly ? 0.5 : 1
    padding: 6
    Accessible.role: Accessible.ListItem
    Accessible.name: [title, qsTr("quantity"), quantityText, rateText, lineTotal].join(" ")
    Accessible.onPressAction: if (enabled) root.tap()
    onClicked: tap()
    Keys.onReturnPressed: tap()
    Keys.onEnterPressed: tap()
    Keys.onPressed: event => event.accepted = root.cart.handleRowKey(root.index, event.key, event.modifiers, false, event.isAutoRepeat)

    /// A tap or Enter opens the line; the portrait sheet needs a connection where online work is forced.
    function tap(): void {
        if (root.compact)
            root.cart.selectInPortrait(root.index);
        else
            root.cart.select(root.index);
    }

    background: Rectangle {
        color: root.hasDiscount ? "#E8F5E4" : "white"
        // However the row got the focus (Tab, Ctrl+arrow), the cashier sees where the keys go.
        border.width: root.activeFocus ? 2 : 0
        border.color: AppStyle.primaryColor
        radius: 6
    }

    contentItem: RowLayout {
        spacing: 4

        // The swap cell: the line's item replaced by an alternative.
        AppFlatButton {
            objectName: "cartLineReplace" + root.index
            Layout.preferredWidth: root.columns?.swap ?? -1
            visible: (root.cart?.canReplace ?? false) && !root.compact
            text: "\u21c4"
            foregroundColor: AppStyle.primaryTextColor
            Accessible.name: qsTr("replace")
            onClicked: root.cart.openReplacement(root.index)
        }
        Label {
            objectName: "cartLineNumber" + root.index
            Layout.preferredWidth: root.columns?.number ?? -1
            visible: !root.compact
            text: root.number
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
        Column {
            Layout.fillWidth: true

            Label {
                objectName: "cartLineTitle" + root.index
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                wrapMode: root.compact ? Text.Wrap : Text.NoWrap
                maximumLineCount: root.compact ? 3 : 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                Accessible.ignored: true
            }
            Label {
                objectName: "cartLineItemCode" + root.index
                width: parent.width
                visible: !root.compact
                text: root.itemCode
                textFormat: Text.PlainText
                color: AppStyle.dimmedTextColor
                font.pixelSize: 11
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                Accessible.ignored: true
            }
        }
        Label {
            objectName: "cartLineDiscount" + root.index
            Layout.preferredWidth: root.columns?.discount ?? -1
            visible: root.cart?.showDiscount ?? false
            text: root.discountText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            // The portrait cell is marked as a whole; the landscape row already is.
            color: root.hasDiscount && !root.compact ? AppStyle.successTextColor : AppStyle.textColor
            background: Rectangle {
                visible: root.compact && root.hasDiscount
                radius: 4
                color: Qt.rgba(AppStyle.successColor.r, AppStyle.successColor.g, AppStyle.successColor.b, 0.6)
            }
            Accessible.ignored: true
        }
        AppFlatButton {
            objectName: "cartLineDecrease" + root.index
            Layout.preferredWidth: root.columns?.step ?? -1
            text: "−"
            Accessible.name: qsTr("decrease_quantity")
            enabled: !root.quantityLocked
            onClicked: root.cart.decrease(root.index)
        }
        Label {
            objectName: "cartLineQuantity" + root.index
            Layout.preferredWidth: (root.columns?.quantity ?? 0) - 2 * (root.columns?.step ?? 0) - 2 * parent.spacing
            text: root.quantityText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
        AppFlatButton {
            objectName: "cartLineIncrease" + root.index
            Layout.preferredWidth: root.columns?.step ?? -1
            text: "+"
            Accessible.name: qsTr("increase_quantity")
            enabled: !root.quantityLocked
            onClicked: root.cart.increase(root.index)
        }
        AppFlatButton {
            objectName: "cartLinePickingLocation" + root.index
            Layout.preferredWidth: root.columns?.picking ?? -1
            visible: root.showPickingLocation && !root.compact
            text: root.pickingLocation.length > 0 ? root.pickingLocation : qsTr("NA")
            Accessible.name: qsTr("picking_location") + " " + text
            onClicked: root.cart.openPickingLocations(root.index)
        }
        Label {
            objectName: "cartLineUnitPrice" + root.index
            Layout.preferredWidth: root.columns?.price ?? -1
            visible: !root.compact
            text: root.unitPrice + " " + root.currency
            textFormat: Text.PlainText
            font.strikeout: root.unitPriceStruck
            color: root.unitPriceStruck ? AppStyle.dimmedTextColor : AppStyle.textColor
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Label {
            objectName: "cartLinePriceAfterDiscount" + root.index
            Layout.preferredWidth: root.columns?.price ?? -1
            visible: !root.compact
            text: root.priceAfterDiscount + " " + root.currency
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Label {
            objectName: "cartLineRate" + root.index
            Layout.preferredWidth: root.columns?.rate ?? -1
            visible: root.compact
            text: root.rateText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
        Label {
            objectName: "cartLineTotal" + root.index
            Layout.preferredWidth: root.columns?.total ?? -1
            visible: !root.compact
            text: root.lineTotal
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
        // The line's offers; an empty cell keeps the table's columns in line.
        AppFlatButton {
            objectName: "cartLineOffers" + root.index
            Layout.preferredWidth: root.columns?.icon ?? -1
            visible: !root.compact
            enabled: root.offersCount > 0
            opacity: enabled ? 1 : 0
            text: "%"
            foregroundColor: AppStyle.primaryTextColor
            Accessible.name: qsTr("offers")
            onClicked: root.cart.showOffersPerLine(root.index)
        }
        AppFlatButton {
            objectName: "cartLineRemove" + root.index
            Layout.preferredWidth: root.columns?.icon ?? -1
            text: "×"
            Accessible.name: qsTr("remove_line")
            onClicked: root.cart.remove(root.index)
        }
    }
}
