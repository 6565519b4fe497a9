pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// One line of the cart: a row of the landscape table or of the portrait list. A tap or Enter selects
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
    /// The portrait list shows two lines of text per row.
    property bool compact: false
    property bool showPickingLocation: false

    objectName: "cartLine" + index
    focusPolicy: Qt.StrongFocus
    enabled: cart.lineActionsEnabled && !freeLine
    opacity: freeLine ? 0.5 : 1
    padding: 6
    Accessible.role: Accessible.ListItem
    Accessible.name: [title, qsTr("quantity"), quantityText, rateText, lineTotal].join(" ")
    Accessible.onPressAction: root.cart.select(root.index)
    onClicked: cart.select(index)
    Keys.onReturnPressed: cart.select(index)
    Keys.onEnterPressed: cart.select(index)
    Keys.onPressed: event => event.accepted = root.cart.handleRowKey(root.index, event.key, event.modifiers, false, event.isAutoRepeat)
    Keys.onReleased: event => event.accepted = root.cart.handleRowKey(root.index, event.key, event.modifiers, true, event.isAutoRepeat)

    background: Rectangle {
        color: root.hasDiscount ? "#E8F5E4" : "white"
        border.width: root.visualFocus ? 2 : 0
        border.color: AppStyle.primaryColor
        radius: 6
    }

    // Every row is a grid of its own: the columns after the title have fixed widths (widened only for a
    // text that would not fit), so that they line up from row to row.
    contentItem: GridLayout {
        columns: root.compact ? 3 : (root.showPickingLocation ? 8 : 7)
        columnSpacing: 8

        Label {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.columnSpan: root.compact ? 3 : 1
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            Accessible.ignored: true
        }
        AppFlatButton {
            objectName: "cartLineDecrease" + root.index
            text: "−"
            Accessible.name: qsTr("decrease_quantity")
            enabled: !root.quantityLocked
            onClicked: root.cart.decrease(root.index)
        }
        Label {
            objectName: "cartLineQuantity" + root.index
            Layout.preferredWidth: Math.max(56, implicitWidth)
            horizontalAlignment: Text.AlignHCenter
            text: root.quantityText
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        AppFlatButton {
            objectName: "cartLineIncrease" + root.index
            text: "+"
            Accessible.name: qsTr("increase_quantity")
            enabled: !root.quantityLocked
            onClicked: root.cart.increase(root.index)
        }
        Label {
            visible: !root.compact
            Layout.preferredWidth: Math.max(80, implicitWidth)
            horizontalAlignment: Text.AlignLeft
            text: root.discountText
            textFormat: Text.PlainText
            color: root.hasDiscount ? "#48A53A" : AppStyle.textColor
            Accessible.ignored: true
        }
        Label {
            objectName: "cartLineTotal" + root.index
            Layout.fillWidth: root.compact
            Layout.preferredWidth: root.compact ? -1 : Math.max(110, implicitWidth)
            text: root.lineTotal
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            Accessible.ignored: true
        }
        AppFlatButton {
            objectName: "cartLinePickingLocation" + root.index
            Layout.preferredWidth: 96
            visible: root.showPickingLocation
            text: root.pickingLocation.length > 0 ? root.pickingLocation : qsTr("NA")
            Accessible.name: qsTr("picking_location") + " " + text
            onClicked: root.cart.openPickingLocations(root.index)
        }
        AppFlatButton {
            objectName: "cartLineRemove" + root.index
            text: "×"
            Accessible.name: qsTr("remove_line")
            onClicked: root.cart.remove(root.index)
        }
    }
}
