import QtQuick
import VexaSell.Pos

/// The sale's item catalogue. While the cart may not change it rests, dimmed and without input, and a
/// tap on it says why.
Item {
    id: root

    required property SalesScreenController sales
    readonly property alias searchField: catalogue.searchField
    readonly property alias list: catalogue.list

    ItemListView {
        id: catalogue

        objectName: "salesCatalogue"
        anchors.fill: parent
        items: root.sales.items
        enabled: !root.sales.readOnlyCart
        opacity: enabled ? 1 : 0.5
    }
    MouseArea {
        objectName: "readOnlyCatalogue"
        anchors.fill: parent
        visible: root.sales.readOnlyCart
        onClicked: root.sales.explainReadOnlyCatalogue()
    }
}
