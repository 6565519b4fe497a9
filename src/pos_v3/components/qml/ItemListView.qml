pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The item catalogue: the search field (a keyboard scanner types a code and Enter into it), the
/// list/grid switch and the pages of items. Enter or "add" on an item puts it in the cart; a tap opens
/// its details.
ColumnLayout {
    id: root

    required property ItemListController items
    readonly property alias searchField: search
    readonly property alias list: grid

    spacing: 8
    Component.onCompleted: {
        items.load();
        items.loadFirstPage();
    }

    RowLayout {
        Layout.fillWidth: true

        TextField {
            id: search

            objectName: "itemSearchField"
            Layout.fillWidth: true
            text: root.items.searchField.text
            placeholderText: qsTr("search_items")
            horizontalAlignment: Text.AlignLeft
            Accessible.name: qsTr("search_items")
            onTextEdited: root.items.searchField.edit(text)
            Keys.onReturnPressed: root.items.searchField.submit()
            Keys.onEnterPressed: root.items.searchField.submit()
        }
        AppFlatButton {
            objectName: "itemSearchEnd"
            text: root.items.searchField.hasText ? "\u00d7" : "\u2315"
            Accessible.name: root.items.searchField.hasText ? qsTr("clear_search") : qsTr("search")
            onClicked: root.items.searchField.pressEndButton()
        }
        AppFlatButton {
            objectName: "itemAdvancedSearch"
            enabled: root.items.canOpenAdvancedSearch
            text: "\u2261"
            Accessible.name: qsTr("advanced_search")
            onClicked: root.items.openAdvancedSearch()
        }
        AppFlatButton {
            objectName: "itemVariants"
            text: "\u2726"
            Accessible.name: qsTr("variants")
            onClicked: root.items.openVariants()
        }
        AppFlatButton {
            objectName: "itemViewToggle"
            // Switching the view is offered in landscape only; portrait shows the view chosen there.
            visible: root.items.showViewToggle && ContextExtensions.isLandscape
            text: root.items.isTableView ? "\u25a6" : "\u2630"
            Accessible.name: qsTr("toggle_list_view")
            onClicked: root.items.isTableView = !root.items.isTableView
        }
        AppFlatButton {
            objectName: "itemScanner"
            // The handheld scanner serves the portrait layout.
            visible: root.items.enableScanner && !ContextExtensions.isLandscape
            text: "\u2398"
            Accessible.name: qsTr("scan_item_barcode")
            onClicked: root.items.openScanner()
        }
        Switch {
            objectName: "itemAutoAdd"
            visible: root.items.showAutoAddToCart && ContextExtensions.isLandscape
            enabled: root.items.autoAddToCartEditable
            checked: root.items.autoAddToCart
            text: qsTr("auto_add_to_cart")
            Accessible.name: text
            onToggled: root.items.autoAddToCart = checked
        }
    }

    GridView {
        id: grid

        objectName: "itemList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        cellWidth: root.items.isTableView ? width : Math.max(160, width / Math.max(1, Math.floor(width / 180)))
        cellHeight: root.items.isTableView ? 56 : 150
        model: root.items
        Accessible.role: Accessible.List
        Accessible.name: qsTr("items")
        onActiveFocusChanged: {
            if (activeFocus && currentItem)
                currentItem.forceActiveFocus();
        }

        delegate: ItemDelegate {
            id: card

            required property int index
            required property string title
            required property string itemId
            required property string priceText
            required property string stockText
            required property bool outOfStock

            objectName: "itemCard" + index
            width: GridView.view.cellWidth - 6
            height: GridView.view.cellHeight - 6
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.ListItem
            Accessible.name: [title, itemId, priceText, stockText].join(" ")
            Accessible.onPressAction: root.items.addToCart(card.index)
            Component.onCompleted: root.items.rowShown(index)
            onClicked: root.items.showDetails(index)
            Keys.onReturnPressed: root.items.addToCart(index)
            Keys.onEnterPressed: root.items.addToCart(index)

            background: Rectangle {
                color: "white"
                radius: 8
                opacity: card.outOfStock ? 0.6 : 1
                border.width: card.visualFocus ? 2 : 0
                border.color: AppStyle.primaryColor
            }
            contentItem: GridLayout {
                columns: root.items.isTableView ? 4 : 1
                rowSpacing: 2

                Label {
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.bold: true
                    horizontalAlignment: Text.AlignLeft
                    Accessible.ignored: true
                }
                Label {
                    text: card.priceText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    Accessible.ignored: true
                }
                Label {
                    text: card.stockText
                    textFormat: Text.PlainText
                    color: AppStyle.dimmedTextColor
                    Accessible.ignored: true
                }
                Row {
                    AppFlatButton {
                        objectName: "itemStock" + card.index
                        visible: root.items.isSales
                        text: "\u2302"
                        Accessible.name: qsTr("stock")
                        onClicked: root.items.showStock(card.index)
                    }
                    AppFlatButton {
                        objectName: "itemAlternatives" + card.index
                        visible: root.items.isSales
                        text: "\u21c4"
                        Accessible.name: qsTr("alternatives")
                        onClicked: root.items.showAlternatives(card.index)
                    }
                    AppFlatButton {
                        objectName: "itemOffers" + card.index
                        visible: root.items.hasOffers
                        text: "%"
                        Accessible.name: qsTr("offers")
                        onClicked: root.items.showOffers(card.index)
                    }
                    AppFlatButton {
                        objectName: "itemAdd" + card.index
                    text: "+"
                        Accessible.name: qsTr("add_to_cart")
                        onClicked: root.items.addToCart(card.index)
                    }
                }
            }
        }

        Label {
            anchors.centerIn: parent
            visible: root.items.status === PagedListModel.NoItemsFound
            text: qsTr("no_items_found")
            color: AppStyle.dimmedTextColor
        }
    }
    BusyIndicator {
        objectName: "itemListLoading"
        Layout.alignment: Qt.AlignHCenter
        visible: root.items.status === PagedListModel.LoadingFirstPage || root.items.status === PagedListModel.LoadingNextPage
        running: visible
    }
    AppFlatButton {
        objectName: "itemListRetry"
        Layout.alignment: Qt.AlignHCenter
        visible: root.items.status === PagedListModel.FirstPageError || root.items.status === PagedListModel.NextPageError
        text: qsTr("retry")
        onClicked: root.items.retry()
    }

    ItemDialogs {
        items: root.items
        host: root
    }

    Connections {
        target: root.items
        function onScannerRequested() {
            scannerSheet.createObject(root);
        }
        function onNotificationRequested(success: bool, message: string) {
            Toasts.top(success ? Toasts.Success : Toasts.Error, message);
        }
    }
    Component {
        id: scannerSheet

        ItemDialog {
            id: sheet

            objectName: "barcodeScannerSheet"
            title: qsTr("scan_item_barcode")
            onOpened: tile.forceActiveFocus()

            BarcodeScannerTile {
                id: tile

                Layout.fillWidth: true
                Layout.preferredHeight: width / 2
                onScanned: code => root.items.scan(code)
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
