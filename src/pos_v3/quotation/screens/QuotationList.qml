pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing
import VexaSell.Quotation

/// The stored quotations: the search (after a pause in typing, on Enter or from its search and clear
/// icons), the refresh (also by pulling the list down) and the pages read so far, each quotation a card;
/// a failed read shows its message with a retry. While a quotation's file downloads only the loading
/// indicator shows.
Item {
    id: root

    required property QuotationDesk desk
    readonly property alias searchBox: search

    /// A card was chosen: the opener closes the list, then loads the quotation.
    signal chosen(string quotationId)

    objectName: "quotationList"
    implicitHeight: 480
    implicitWidth: 560

    CustomLoadingIndicator {
        objectName: "quotationListDownloading"
        anchors.centerIn: parent
        visible: root.desk.downloading
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !root.desk.downloading
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            ListingSearchBox {
                id: search

                objectName: "quotationSearch"
                Layout.fillWidth: true
                hint: qsTr("basic_quotation_search_hint")
                initialText: root.desk.searchText
                onSearched: text => root.desk.search(text)
            }
            AppFlatButton {
                objectName: "quotationListRefresh"
                display: AbstractButton.IconOnly
                icon.source: "qrc:/assets/refresh.svg"
                text: qsTr("refresh")
                onClicked: root.desk.refresh()
            }
        }
        Label {
            objectName: "quotationListError"
            Layout.fillWidth: true
            visible: root.desk.listError.length > 0
            text: root.desk.listError
            textFormat: Text.PlainText
            color: AppStyle.errorColor
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Notification
            Accessible.name: text
        }
        ListView {
            id: list

            objectName: "quotationListView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: root.desk.quotations
            boundsBehavior: Flickable.DragOverBounds
            Accessible.role: Accessible.List
            Accessible.name: qsTr("all_quotations")
            // Pulling the list down reads it again.
            onDragEnded: {
                if (contentY < originY - 80)
                    root.desk.refresh();
            }

            delegate: QuotationCard {
                width: ListView.view.width
                onChosen: id => root.chosen(id)
                onDownloadRequested: (row, pdf) => root.desk.downloadListed(row, pdf)
            }

            Label {
                objectName: "quotationListEmpty"
                anchors.centerIn: parent
                visible: list.count === 0 && !root.desk.listLoading && root.desk.listError.length === 0
                text: qsTr("no_items")
                color: AppStyle.dimmedTextColor
            }
            CustomLoadingIndicator {
                anchors.centerIn: parent
                visible: list.count === 0 && root.desk.listLoading
            }
        }
    }
}
