pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing
import VexaSell.Invoices

/// The invoice search of the POS profile: a search field, the sort and filter buttons and the badges of
/// the applied criteria above the invoices' cards, two columns in landscape and one in portrait. The
/// opener makes the controller and acts on the cards' requests; leaving the screen closes the controller.
AppDirectionalScaffold {
    id: root

    required property InvoiceListCubit controller
    /// The app bar offers the opener's menu (the POS drawer) and the close-shift entry.
    property bool hasMenu: false
    property bool canCloseShift: false
    readonly property bool landscape: width > height
    readonly property alias menuButton: menuButton

    /// A card asks for the invoice's PDF page: with `printing`, printing at once and without the viewer.
    signal pdfRequested(url address, bool printing)
    /// A card's "return": the return screen of this invoice (an InvoiceCardData).
    signal returnRequested(var card)
    signal menuRequested()
    signal closeShiftRequested()

    objectName: "invoiceListScreen"
    title: qsTr("search_invoices")

    header: CustomAppBar {
        title: root.title

        AppBarButton {
            objectName: "invoiceListReload"
            text: qsTr("refresh")
            icon.source: "qrc:/assets/refresh.svg"
            onClicked: root.controller.startReload()
        }
        AppBarButton {
            objectName: "invoiceListCloseShift"
            visible: root.canCloseShift
            text: qsTr("close_shift")
            icon.source: "qrc:/assets/close_shift.svg"
            onClicked: root.closeShiftRequested()
        }
        AppBarButton {
            id: menuButton

            objectName: "invoiceListMenu"
            visible: root.hasMenu
            text: qsTr("open_menu")
            icon.source: "qrc:/assets/menu.svg"
            onClicked: root.menuRequested()
        }
    }

    Component.onCompleted: root.controller.invoices.loadFirstPage()
    Component.onDestruction: root.controller.close()

    function openCriterion(criterion: var) {
        if (criterion.isSort)
            sortDialog.open();
        else
            filterDialog.open();
    }

    ListingSearchField {
        id: search

        initialText: root.controller.state.searchText
        trim: true
        onSearchRequested: text => root.controller.search(text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 16
            color: "white"

            RowLayout {
                id: headerRow

                anchors.fill: parent
                anchors.margins: 8
                spacing: 8

                TextField {
                    id: searchBox

                    objectName: "invoiceSearchField"
                    Layout.preferredWidth: root.landscape ? 400 : -1
                    Layout.fillWidth: !root.landscape
                    text: search.boxText
                    placeholderText: qsTr("basic_invoice_search_hint")
                    horizontalAlignment: Text.AlignLeft
                    selectByMouse: true
                    Accessible.name: qsTr("basic_invoice_search_hint")
                    onTextEdited: search.edit(text)
                    onAccepted: search.submit()
                    Keys.onEscapePressed: search.clear()
                }
                CriterionButton {
                    id: sortButton

                    objectName: "invoiceSortButton"
                    text: qsTr("sort")
                    icon.source: "qrc:/assets/sort_icon.svg"
                    active: root.controller.hasNonDefaultSort
                    onClicked: sortDialog.open()
                }
                CriterionButton {
                    id: filterButton

                    objectName: "invoiceFilterButton"
                    text: qsTr("filters")
                    icon.source: "qrc:/assets/filter_icon.svg"
                    active: root.controller.hasFilters
                    onClicked: filterDialog.open()
                }
                SearchBadges {
                    objectName: "invoiceBadgesWide"
                    Layout.fillWidth: true
                    visible: root.landscape && criteria.length > 0
                    criteria: root.controller.appliedCriteria
                    onTapped: criterion => root.openCriterion(criterion)
                }
                Item {
                    Layout.fillWidth: root.landscape && root.controller.appliedCriteria.length === 0
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            visible: !root.landscape && root.controller.appliedCriteria.length > 0
            implicitHeight: narrowBadges.implicitHeight + 16
            color: "white"

            SearchBadges {
                id: narrowBadges

                objectName: "invoiceBadgesNarrow"
                anchors.fill: parent
                anchors.margins: 8
                criteria: root.controller.appliedCriteria
                onTapped: criterion => root.openCriterion(criterion)
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "invoiceListError"
                anchors.centerIn: parent
                width: parent.width - 32
                visible: root.controller.state.error.length > 0
                text: root.controller.state.error
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppStyle.errorColor
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            Label {
                objectName: "invoiceListEmpty"
                anchors.centerIn: parent
                visible: root.controller.state.error.length === 0
                         && root.controller.invoices.status === PagedListModel.NoItemsFound
                text: qsTr("no_items")
                color: AppStyle.dimmedTextColor
            }
            CustomLoadingIndicator {
                anchors.centerIn: parent
                visible: root.controller.invoices.status === PagedListModel.LoadingFirstPage
            }
            // The state of the next page below the cards: loading, or failed with a retry.
            Item {
                id: nextPage

                anchors {
                    left: parent.left
                    right: parent.right
                    bottom: parent.bottom
                }
                height: root.controller.invoices.status === PagedListModel.LoadingNextPage
                        || root.controller.invoices.status === PagedListModel.NextPageError ? 56 : 0

                CustomLoadingIndicator {
                    anchors.centerIn: parent
                    visible: root.controller.invoices.status === PagedListModel.LoadingNextPage
                }
                AppFlatButton {
                    objectName: "invoiceListRetry"
                    anchors.centerIn: parent
                    visible: root.controller.invoices.status === PagedListModel.NextPageError
                    text: qsTr("refresh")
                    onClicked: root.controller.invoices.retry()
                }
            }
            GridView {
                id: grid

                objectName: "invoiceGrid"
                anchors {
                    left: parent.left
                    right: parent.right
                    top: parent.top
                    bottom: nextPage.top
                    margins: 8
                }
                visible: root.controller.state.error.length === 0
                clip: true
                model: root.controller.invoices
                cellWidth: root.landscape ? width / 2 : width
                cellHeight: root.landscape ? cellWidth / InvoiceViews.aspectRatio(root.width, root.height) + 72 : 240
                keyNavigationEnabled: true
                boundsBehavior: Flickable.DragOverBounds
                // Pulling the list down reads it again from its first page.
                onDragEnded: {
                    if (contentY < originY - 80)
                        root.controller.startReload();
                }

                delegate: Item {
                    id: cell

                    required property var item
                    required property int index

                    width: grid.cellWidth
                    height: grid.cellHeight
                    Component.onCompleted: root.controller.invoices.rowShown(index)

                    InvoiceCard {
                        anchors.fill: parent
                        anchors.margins: 6
                        card: cell.item
                        wide: root.landscape || ContextExtensions.isTablet
                        hasReturnAction: true
                        onOpenRequested: root.pdfRequested(cell.item.pdf, false)
                        onPrintRequested: root.pdfRequested(cell.item.pdf, true)
                        onReturnRequested: root.returnRequested(cell.item)
                    }
                }
            }
        }
    }

    InvoiceSortDialog {
        id: sortDialog

        titles: root.controller.sortTitles
        currentIndex: root.controller.sortIndex
        onChosen: index => root.controller.updateSort(index)
        // Keyboard users carry on from the button, unless the other dialog opened while this one faded out.
        onClosed: if (!filterDialog.opened) sortButton.forceActiveFocus()
    }
    InvoiceFilterDialog {
        id: filterDialog

        controller: root.controller
        onClosed: if (!sortDialog.visible) filterButton.forceActiveFocus()
    }
}
