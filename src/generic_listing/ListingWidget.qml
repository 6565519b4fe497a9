pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing

/// One server-described listing: a white header with the server's search field (a quarter of the window
/// wide in landscape, the whole row in portrait) and, when the server names filters, the filter button;
/// the hint line once the metadata is there; then the rows area the controller chooses (placeholders,
/// the rows drawn by `delegate`, the empty-list view, or the failure with a refresh button). Rows load
/// page by page as they show; a pull at the top starts over from the metadata.
///
///     ListingWidget {
///         emptyText: qsTr("no_statement_of_accounts")
///         pageSize: 10
///         delegate: ListingItemCard { styles: cardStyles; onTapped: … }   // gets `row` and `index`
///     }
FocusScope {
    id: root

    /// Shown when the listing has no rows ("no_items" when empty).
    property string emptyText
    property int pageSize: 20
    property string businessObject: "customer"
    /// Filter id → initial value, read at every start (the refresh button and pull to refresh included).
    property var initialFilters: ({})
    /// The hint line under the header ("": none).
    property string hint
    /// The filter button, for listings whose server names filters.
    property bool filtersShown: true
    /// Draws one row; its item gets `row` (a listingRow) and `index`.
    property Component delegate
    readonly property alias controller: listing
    readonly property bool landscape: width > height
    property bool _searchOffered: false

    function start() {
        listing.initializeWith(root.initialFilters);
    }

    ListingController {
        id: listing

        businessObject: root.businessObject
        pageSize: root.pageSize
    }

    // After the first frame, as the listing's start is no part of building the view.
    Component.onCompleted: Qt.callLater(root.start)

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

                ListingSearchBox {
                    id: searchBox

                    visible: listing.state.hasSearch
                    Layout.preferredWidth: root.landscape ? Window.width / 4 : -1
                    Layout.fillWidth: !root.landscape
                    hint: listing.state.searchHint
                    initialText: listing.searchText
                    onSearched: text => listing.search(text)
                    // Typing searches: the field takes the keys the first time the server's metadata brings
                    // it, if the listing holds them; a later refresh leaves the focus where the user put it.
                    onVisibleChanged: {
                        if (!visible || root._searchOffered)
                            return;
                        root._searchOffered = true;
                        if (root.activeFocus)
                            searchBox.field.forceActiveFocus(Qt.OtherFocusReason);
                    }
                }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: 50
                    visible: root.landscape || !searchBox.visible
                }
                AppIconButton {
                    objectName: "listingFilters"
                    visible: root.filtersShown && listing.filters.length > 0
                    text: qsTr("filter")
                    icon.source: "qrc:/assets/filter_icon.svg"
                    onClicked: Popups.showDialog(root, filterForm, { titled: true, title: qsTr("filter") }, changed => {
                        if (changed === true)
                            listing.getListingItems();
                    })
                }
            }
        }

        ListingSearchHintWidget {
            Layout.fillWidth: true
            visible: listing.state.hasMetadata && root.hint.length > 0
            hint: root.hint
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "listingPlaceholders"
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8
                visible: listing.rowsArea === ListingKinds.Placeholders
                clip: true
                Accessible.role: Accessible.Indicator
                Accessible.name: qsTr("loading")

                Repeater {
                    model: 10

                    Rectangle {
                        width: parent.width
                        height: 56
                        radius: 6
                        color: "#E6E6E6"
                    }
                }
            }

            ListView {
                id: rowList

                objectName: "listingRows"
                anchors.fill: parent
                anchors.margins: 8
                visible: listing.rowsArea === ListingKinds.Rows
                clip: true
                spacing: 10
                model: listing.rows
                keyNavigationEnabled: true
                activeFocusOnTab: true
                focus: true
                boundsBehavior: Flickable.DragOverBounds
                Accessible.role: Accessible.List
                Accessible.name: listing.state.searchHint.length > 0 ? listing.state.searchHint : qsTr("listing_rows")
                onDragEnded: {
                    if (contentY < originY - 80)
                        root.start();
                }
                delegate: FocusScope {
                    id: cell

                    required property var item
                    required property int index

                    width: ListView.view.width
                    implicitHeight: rowLoader.implicitHeight
                    height: implicitHeight
                    focus: ListView.isCurrentItem

                    Loader {
                        id: rowLoader

                        width: parent.width
                        focus: true
                        sourceComponent: root.delegate
                        onLoaded: {
                            rowLoader.item.row = cell.item;
                            rowLoader.item.index = cell.index;
                        }
                    }
                    Component.onCompleted: listing.rows.rowShown(cell.index)
                }
            }

            CustomLoadingIndicator {
                objectName: "listingLoadingMore"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                visible: listing.loadingMore
            }

            ColumnLayout {
                objectName: "listingNoItems"
                anchors.centerIn: parent
                width: parent.width - 32
                visible: listing.rowsArea === ListingKinds.NoItems

                Image {
                    objectName: "listingNoItemsImage"
                    Layout.alignment: Qt.AlignHCenter
                    source: "qrc:/assets/no_items_image.svg"
                    sourceSize: Qt.size(120, 120)
                    Accessible.ignored: true
                }
                Label {
                    objectName: "listingEmptyText"
                    Layout.fillWidth: true
                    text: root.emptyText.length > 0 ? root.emptyText : qsTr("no_items")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.family: AppStyle.fontFamily
                    font.bold: true
                    color: AppStyle.textColor
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            ColumnLayout {
                objectName: "listingError"
                anchors.centerIn: parent
                width: parent.width - 32
                visible: listing.rowsArea === ListingKinds.ErrorView
                spacing: 12

                Label {
                    objectName: "listingErrorText"
                    Layout.fillWidth: true
                    text: listing.state.errorMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.family: AppStyle.fontFamily
                    color: AppStyle.textColor
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                AppIconButton {
                    objectName: "listingRefresh"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("refresh")
                    icon.source: "qrc:/assets/refresh.svg"
                    color: AppStyle.accentTextColor
                    onClicked: root.start()
                }
            }
        }
    }

    Component {
        id: filterForm

        ListingFilterForm {
            filters: listing.filters
        }
    }
}
