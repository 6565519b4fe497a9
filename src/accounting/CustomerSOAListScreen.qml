import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing
import VexaSell.Home

/// The customer statement of accounts: the user's companies are read first (a loading indicator, or the
/// failure's message); then the customers' listing, 10 a page, as cards. A tap on a card opens the
/// customer's statement for one company (asked in the "company" sheet when the user has several); a
/// card's document links open with that company too.
AppDirectionalScaffold {
    id: root

    required property CustomerStatementPage page

    objectName: "customerStatementScreen"
    title: qsTr("customer_statement_of_accounts")

    appBar: CustomAppBar {
        title: root.title
    }

    Component.onCompleted: root.page.start()
    Component.onDestruction: root.page.close()

    ListingCardStyles {
        id: cardStyles

        fieldStyles: ({ creation: "InfoDate", modified: "InfoDate" })
        defaultFieldStyle: "Info"
        defaultLinkKind: "PDF"
        // A place opens in the map application, never as a document.
        linkKinds: ({ LOCATION: "GPS" })
        hiddenLinkIds: ["STATEMENT_OF_ACCOUNT", "PDF"]
    }

    Connections {
        target: root.page
        function onCompanyChoiceRequested(id: int, companies: list<string>) {
            Popups.showDialog(root, companySheet, { titled: true, title: qsTr("company"), scrollControlled: false },
                              company => root.page.companyChosen(id, company === undefined ? "" : company),
                              { companies: companies });
        }
        function onReloadRequested() {
            if (listingLoader.item)
                listingLoader.item.controller.getListingItems();
        }
    }

    CustomLoadingIndicator {
        anchors.centerIn: parent
        visible: root.page.cubit.kind === CustomerStatementCubit.Loading
    }

    Label {
        objectName: "customerStatementError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: root.page.cubit.kind === CustomerStatementCubit.Error
        text: root.page.cubit.errorMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: AppStyle.fontFamily
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Loader {
        id: listingLoader

        anchors.fill: parent
        active: root.page.cubit.kind === CustomerStatementCubit.Loaded
        focus: true
        sourceComponent: ListingWidget {
            emptyText: qsTr("no_statement_of_accounts")
            pageSize: 10
            focus: true
            delegate: ListingItemCard {
                id: statementCard

                styles: cardStyles
                linkAddresses: root.page
                onTapped: root.page.openRow(statementCard.row)
            }
        }
    }

    Component {
        id: companySheet

        ListView {
            id: companyList

            required property var companies
            property var dialog

            objectName: "companyList"
            implicitHeight: contentHeight
            model: companies
            focus: true
            keyNavigationEnabled: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("company")
            delegate: CustomListTile {
                id: companyRow

                required property string modelData
                required property int index

                objectName: "company_" + modelData
                width: ListView.view.width
                tappable: true
                title: modelData
                highlighted: ListView.isCurrentItem
                onClicked: companyList.dialog.done(companyRow.modelData)

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: AppStyle.dividerColor
                }
            }
        }
    }
}
