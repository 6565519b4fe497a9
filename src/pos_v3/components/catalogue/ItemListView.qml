pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The item catalogue: the search row (a keyboard scanner types a code and Enter into the field), in
/// landscape a row of view controls (variants, auto-add, list or grid), and the pages of items as cards
/// or table rows. A card (Enter, Space or a tap) puts its item in the cart; its actions open the item's
/// alternatives, stock, details and offers.
///
/// The grid is one stop of the Tab order: its current card, followed by that card's own actions; the
/// arrow keys move between the cards, so tabbing never walks (or loads) the whole catalogue.
ColumnLayout {
    id: root

    required property ItemListController items
    readonly property alias searchField: search
    readonly property alias list: grid
    readonly property bool landscape: ContextExtensions.isLandscape

    function start() {
        root.items.load();
        root.items.loadFirstPage();
    }

    spacing: 8
    Component.onCompleted: start()
    // A screen may hand the view another list: the portrait sales screen limits its catalogue.
    onItemsChanged: start()

    RowLayout {
        objectName: "itemSearchRow"
        Layout.fillWidth: true
        spacing: 2

        ItemActionButton {
            objectName: root.landscape ? "" : "itemVariants"
            visible: !root.landscape
            glyph: "\u2726"
            actionName: qsTr("variants")
            onClicked: root.items.openVariants()
        }
        TextField {
            id: search

            objectName: "itemSearchField"
            Layout.fillWidth: true
            Layout.minimumWidth: 120
            text: root.items.searchField.text
            placeholderText: qsTr("search_items")
            // Codes and names are typed left to right in either language.
            horizontalAlignment: Text.AlignLeft
            LayoutMirroring.enabled: false
            Accessible.name: qsTr("search_items")
            onTextEdited: root.items.searchField.edit(text)
            Keys.onReturnPressed: root.items.searchField.submit()
            Keys.onEnterPressed: root.items.searchField.submit()
            // Down goes on into the results, at the first one, where Enter adds it.
            Keys.onDownPressed: event => {
                event.accepted = grid.count > 0;
                if (event.accepted) {
                    grid.currentIndex = 0;
                    grid.positionViewAtBeginning();
                    grid.forceActiveFocus(Qt.TabFocusReason);
                }
            }
            Component.onCompleted: root.items.searchField.watchKeys(search)
        }
        ItemActionButton {
            objectName: "itemSearchEnd"
            glyph: root.items.searchField.hasText ? "\u2715" : "\u2315"
            actionName: root.items.searchField.hasText ? qsTr("clear_search") : qsTr("search")
            color: AppStyle.textColor
            onClicked: root.items.searchField.pressEndButton()
        }
        ItemActionButton {
            objectName: "itemAdvancedSearch"
            enabled: root.items.canOpenAdvancedSearch
            glyph: "\u2261"
            actionName: qsTr("advanced_search")
            onClicked: root.items.openAdvancedSearch()
        }
        ItemActionButton {
            objectName: "clearFilterButton"
            glyph: "\u2298"
            actionName: qsTr("clear_filter")
            onClicked: root.items.clearFilter()
        }
        ItemActionButton {
            objectName: "itemScanner"
            // The handheld scanner serves the portrait layout.
            visible: root.items.enableScanner && !root.landscape
            glyph: "\u2398"
            actionName: qsTr("scan_item_barcode")
            onClicked: root.items.openScanner()
        }
    }

    RowLayout {
        objectName: "itemViewControls"
        Layout.fillWidth: true
        visible: root.landscape
        spacing: 2

        ItemActionButton {
            objectName: root.landscape ? "itemVariants" : ""
            glyph: "\u2726"
            actionName: qsTr("variants")
            onClicked: root.items.openVariants()
        }
        Item {
            Layout.fillWidth: true
        }
        Switch {
            objectName: "itemAutoAdd"
            // A click leaves the keys where they were (the search, where a scan lands).
            focusPolicy: Qt.TabFocus
            // The label gives way (elided) to the buttons beside it; whole pixels, for the layout rounds down.
            Layout.fillWidth: true
            Layout.preferredWidth: Math.ceil(implicitWidth)
            Layout.maximumWidth: Math.ceil(implicitWidth)
            visible: root.items.showAutoAddToCart
            enabled: root.items.autoAddToCartEditable
            checked: root.items.autoAddToCart
            text: qsTr("auto_add_to_cart")
            Accessible.name: text
            onToggled: root.items.autoAddToCart = checked
        }
        ItemActionButton {
            objectName: "itemTableView"
            visible: root.items.showViewToggle
            glyph: "\u2630"
            actionName: qsTr("list_view")
            color: root.items.isTableView ? AppStyle.primaryColor : AppStyle.greyColor
            onClicked: root.items.isTableView = true
        }
        ItemActionButton {
            objectName: "itemGridView"
            visible: root.items.showViewToggle
            glyph: "\u25a6"
            actionName: qsTr("grid_view")
            color: root.items.isTableView ? AppStyle.greyColor : AppStyle.primaryColor
            onClicked: root.items.isTableView = false
        }
    }

    GridView {
        id: grid

        objectName: "itemList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        keyNavigationEnabled: true
        cellWidth: root.items.isTableView ? width : width / 2
        // Landscape cards keep the catalogue's proportion of the window: 30 % of its width by 2/3 of its height.
        cellHeight: root.items.isTableView ? 64
                    : root.landscape ? cellWidth * (ContextExtensions.height / 1.5) / (ContextExtensions.width * 0.3)
                    : 190
        model: root.items
        Accessible.role: Accessible.List
        Accessible.name: qsTr("items")
        onActiveFocusChanged: {
            if (activeFocus && currentItem)
                currentItem.forceActiveFocus();
        }
        // A list handed over while empty (the portrait screen's limited one) leaves the grid without a
        // current card when its rows come, and so without a stop in the Tab order.
        onCountChanged: {
            if (count > 0 && currentIndex < 0)
                currentIndex = 0;
        }

        delegate: ItemDelegate {
            id: card

            required property int index
            required property string title
            required property string itemId
            required property string imageUrl
            required property string priceText
            required property string stockText
            required property string tableStockText
            required property bool inStock
            required property bool outOfStock
            required property bool idEqualsTitle
            required property bool showOfferBanner
            required property bool applicableForOffer
            required property bool isShortage
            readonly property bool current: GridView.isCurrentItem

            objectName: "itemCard" + index
            width: GridView.view.cellWidth - 6
            height: GridView.view.cellHeight - 6
            // Left while it has the focus: a focused item cannot leave the Tab order.
            focusPolicy: current || activeFocus ? Qt.TabFocus : Qt.NoFocus
            padding: 6
            Accessible.role: Accessible.ListItem
            Accessible.name: [title, itemId, priceText, stockText].join(" ")
            Accessible.onPressAction: if (enabled) root.items.addToCart(card.index)
            Component.onCompleted: root.items.rowShown(index)
            onPressed: grid.currentIndex = index
            onClicked: root.items.addToCart(index)
            Keys.onReturnPressed: card.addFromKeyboard()
            Keys.onEnterPressed: card.addFromKeyboard()
            // Up from the first row goes back to the search.
            Keys.onUpPressed: event => {
                event.accepted = card.y - grid.originY < grid.cellHeight / 2;
                if (event.accepted)
                    search.forceActiveFocus(Qt.TabFocusReason);
            }

            /// Enter adds only a card the cashier sees: one scrolled out of the grid is brought back first
            /// (as far as a grid lower than a card shows it).
            function addFromKeyboard(): void {
                const top = card.y - grid.contentY;
                if (top < -0.5 || top + Math.min(card.height, grid.height) > grid.height + 0.5)
                    grid.positionViewAtIndex(card.index, GridView.Contain);
                else
                    root.items.addToCart(card.index);
            }

            background: Rectangle {
                color: card.showOfferBanner ? "#EAF7EC" : "white"
                radius: 8
                // Marked however the focus came, arrows included.
                border.width: card.activeFocus ? 2 : card.showOfferBanner ? 0 : 1
                border.color: card.activeFocus ? AppStyle.primaryColor : AppStyle.dividerColor
            }
            contentItem: Item {
                RowLayout {
                    anchors.fill: parent
                    visible: !root.items.isTableView
                    spacing: 6

                    Rectangle {
                        objectName: "offerBanner"
                        Layout.fillHeight: true
                        Layout.preferredWidth: 18
                        visible: card.showOfferBanner
                        radius: 6
                        color: AppStyle.successColor

                        Label {
                            anchors.centerIn: parent
                            rotation: -90
                            text: qsTr("offer")
                            color: "white"
                            font.pixelSize: 11
                            font.bold: true
                            Accessible.ignored: true
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        spacing: 2

                        ItemImageWidget {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: ContextExtensions.width * 0.04
                            Layout.preferredHeight: ContextExtensions.height * 0.08
                            visible: root.landscape
                            imageAddress: card.imageUrl
                            itemId: card.itemId
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            // Out of stock: dimmed.
                            opacity: card.outOfStock ? 0.5 : 1

                            Label {
                                Layout.fillWidth: true
                                visible: !card.idEqualsTitle
                                text: card.itemId
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                LayoutMirroring.enabled: false
                                Accessible.ignored: true
                            }
                            Label {
                                Layout.fillWidth: true
                                text: card.title
                                textFormat: Text.PlainText
                                maximumLineCount: 3
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                LayoutMirroring.enabled: false
                                Accessible.ignored: true
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                visible: root.items.isSales
                                spacing: 4

                                Rectangle {
                                    Layout.preferredWidth: 8
                                    Layout.preferredHeight: 8
                                    radius: 4
                                    color: card.inStock ? AppStyle.successColor : AppStyle.errorColor
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: card.stockText
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                    color: card.inStock ? AppStyle.successTextColor : AppStyle.errorColor
                                    Accessible.ignored: true
                                }
                                Label {
                                    visible: card.isShortage
                                    text: "\u26a0"
                                    color: AppStyle.errorColor
                                    Accessible.ignored: true
                                }
                            }
                            Label {
                                Layout.fillWidth: true
                                text: card.priceText
                                textFormat: Text.PlainText
                                font.bold: true
                                font.pixelSize: 16
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignHCenter
                                Accessible.ignored: true
                            }
                        }
                        Item {
                            Layout.fillHeight: true
                        }
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            spacing: 0

                            ItemActionButton {
                                // Only the current card's actions are in the Tab order.
                                focusPolicy: card.current || activeFocus ? Qt.TabFocus : Qt.NoFocus
                                objectName: "itemAlternatives" + card.index
                                visible: root.items.isSales
                                glyph: "\u21c4"
                                actionName: qsTr("show_item_alternatives_and_replacements")
                                onClicked: root.items.showAlternatives(card.index)
                            }
                            ItemActionButton {
                                // Only the current card's actions are in the Tab order.
                                focusPolicy: card.current || activeFocus ? Qt.TabFocus : Qt.NoFocus
                                objectName: "itemStock" + card.index
                                visible: root.items.isSales
                                glyph: "\u2302"
                                actionName: qsTr("show_item_stock")
                                onClicked: root.items.showStock(card.index)
                            }
                            ItemActionButton {
                                // Only the current card's actions are in the Tab order.
                                focusPolicy: card.current || activeFocus ? Qt.TabFocus : Qt.NoFocus
                                objectName: "itemDetails" + card.index
                                glyph: "\u2139"
                                actionName: qsTr("item_details")
                                onClicked: root.items.showDetails(card.index)
                            }
                            ItemActionButton {
                                // Only the current card's actions are in the Tab order.
                                focusPolicy: card.current || activeFocus ? Qt.TabFocus : Qt.NoFocus
                                objectName: "itemOffers" + card.index
                                visible: root.items.hasOffers
                                glyph: "%"
                                color: card.applicableForOffer ? AppStyle.successColor : AppStyle.greyColor
                                actionName: qsTr("offer_per_item")
                                onClicked: root.items.showOffers(card.index)
                            }
                        }
                    }
                }
                RowLayout {
                    anchors.fill: parent
                    visible: root.items.isTableView
                    spacing: 6

                    Label {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        text: card.title
                        textFormat: Text.PlainText
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        Accessible.ignored: true
                    }
                    Label {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        text: card.priceText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        Accessible.ignored: true
                    }
                    Label {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        visible: card.tableStockText.length > 0
                        text: card.tableStockText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "white"
                        padding: 4
                        background: Rectangle {
                            radius: 10
                            color: AppStyle.successColor
                        }
                        Accessible.ignored: true

                        TapHandler {
                            onTapped: root.items.showDetails(card.index)
                        }
                    }
                    ItemActionButton {
                        // Only the current card's actions are in the Tab order.
                        focusPolicy: card.current || activeFocus ? Qt.TabFocus : Qt.NoFocus
                        objectName: "itemRowDetails" + card.index
                        glyph: "\u2139"
                        actionName: qsTr("item_details")
                        onClicked: root.items.showDetails(card.index)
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
        Accessible.role: Accessible.Animation
        Accessible.name: qsTr("loading")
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

    AppLink {
        objectName: "itemListSeeAll"
        Layout.alignment: Qt.AlignRight
        visible: root.items.isLimited
        text: qsTr("see_all")
        onActivated: root.items.openFullView()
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
        function onFullViewRequested(list: ItemListController) {
            // Made by its file's name: a list inside a list is not a type that can name itself.
            const fullView = Qt.createComponent("ItemListFullView.qml");
            if (fullView.status === Component.Ready)
                fullView.createObject(root, { list: list });
            else
                console.error(fullView.errorString());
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
