import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Listing
import VexaSell.Home

/// The customer statement of accounts: the user's companies are read first, then the customers of the
/// "customer" listing, 10 a page; a customer opens the statement of the chosen company as a PDF (one
/// company is chosen without asking). A failure to read the companies shows its message.
AppDirectionalScaffold {
    id: root

    readonly property CustomerStatementCubit cubit: page.cubit

    objectName: "customerStatementScreen"
    title: qsTr("customer_statement_of_accounts")

    appBar: CustomAppBar {
        title: root.title
    }

    CustomerStatementPage {
        id: page

        onCompanyChoiceRequested: companies => Popups.showItemSelector(root, companies, -1, company => page.companyChosen(company))
        onReloadRequested: listing.getListingItems()
    }

    ListingController {
        id: listing

        businessObject: "customer"
        pageSize: 10
    }

    Component.onCompleted: page.start()

    Connections {
        target: root.cubit

        function onStateChanged() {
            if (root.cubit.kind === CustomerStatementCubit.Loaded)
                listing.initializeWith({});
        }
    }

    CustomLoadingIndicator {
        anchors.centerIn: parent
        visible: !root.cubit || root.cubit.kind === CustomerStatementCubit.Loading
                 || listing.rowsArea === ListingKinds.Placeholders
    }
    Label {
        objectName: "statementError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: root.cubit !== null && (root.cubit.kind === CustomerStatementCubit.Error
                                         || listing.rowsArea === ListingKinds.ErrorView)
        text: root.cubit && root.cubit.kind === CustomerStatementCubit.Error ? root.cubit.errorMessage : listing.state.errorMessage
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: AppStyle.errorColor
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }
    Label {
        objectName: "noStatements"
        anchors.centerIn: parent
        visible: listing.rowsArea === ListingKinds.NoItems
        text: qsTr("no_statement_of_accounts")
        color: AppStyle.dimmedTextColor
    }

    ListView {
        id: customers

        objectName: "statementCustomers"
        anchors.fill: parent
        clip: true
        visible: listing.rowsArea === ListingKinds.Rows
        model: listing.rows

        delegate: CustomListTile {
            id: customer

            required property int index
            required property listingRow item
            readonly property var fields: item.fields

            objectName: "statementCustomer_" + index
            width: ListView.view.width
            title: fields.length > 0 ? (fields[0].displayValue || fields[0].value) : item.id
            subtitle: fields.slice(1, 3).map(field => field.title + ": " + (field.displayValue || field.value)).join("  ·  ")
            tappable: true
            onClicked: page.openRow(item.links)
            Component.onCompleted: listing.rows.rowShown(index)
        }
    }
}
