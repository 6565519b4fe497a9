pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The cart's lines: the whole table in landscape, the collapsible list in portrait.
ColumnLayout {
    id: root

    required property CartController cart
    property bool portrait: false
    /// Each row shows its line's picking location, which opens the item's picking locations.
    property bool showPickingLocation: false
    readonly property alias list: lines

    spacing: 4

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

        delegate: CartLineRow {
            width: ListView.view.width
            cart: root.cart
            compact: root.portrait
            showPickingLocation: root.showPickingLocation
        }

        Label {
            anchors.centerIn: parent
            visible: lines.count === 0
            text: qsTr("no_items_in_cart")
            color: AppStyle.dimmedTextColor
        }
    }
    Connections {
        target: root.cart
        function onPickingLocationsRequested(list) {
            pickingLocationsDialog.createObject(root, { list: list });
        }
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
