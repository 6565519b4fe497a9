import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Listing
import VexaSell.Widgets
import VexaSell.PaymentEntry
import VexaSell.Pos

/// The customer of the payment entry: the person selector (the chosen customer, or "select_customer")
/// opens a chooser over the site's customer listing with a search field; its clear button drops the
/// choice, and online its details button shows the customer's document.
ColumnLayout {
    id: root

    required property PaymentEntryPage page
    readonly property PaymentEntryCubit cubit: page.cubit
    readonly property bool hasCustomer: cubit.state.hasCustomer

    spacing: 4

    Label {
        text: qsTr("customers")
        textFormat: Text.PlainText
        font.family: AppStyle.fontFamily
        color: AppStyle.dimmedTextColor
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        Accessible.ignored: true
    }
    PersonSelectorView {
        Layout.fillWidth: true
        title: qsTr("select_customer")
        label: qsTr("customers")
        tileName: "paymentEntryCustomer"
        clearName: "paymentEntryClearCustomer"
        detailsName: "paymentEntryCustomerDetails"
        selected: root.hasCustomer ? root.cubit.state.selectedCustomer : null
        showDetails: root.cubit.online && root.page.canOpenDocuments
        siteAddress: root.page.siteAddress
        onSelectRequested: chooser.open()
        onClearRequested: root.cubit.clearCustomer()
        onDetailsRequested: (address, name) => root.page.openDocument(address, name)
    }

    AdaptiveDialog {
        id: chooser

        objectName: "paymentEntryCustomerChooser"
        titled: true
        title: qsTr("select_customer")
        expand: true
        onOpened: {
            search.forceActiveFocus();
            root.page.customers.initializeWith(root.page.customerFilters);
        }

        ListingSearchField {
            id: searchModel
            onSearchRequested: text => root.page.customers.search(text)
        }

        ColumnLayout {
            anchors.fill: parent

            TextField {
                id: search

                objectName: "paymentEntryCustomerSearch"
                Layout.fillWidth: true
                placeholderText: qsTr("listing_customer_search_hint")
                font.family: AppStyle.fontFamily
                Accessible.name: placeholderText
                onTextEdited: searchModel.edit(text)
                onAccepted: searchModel.submit()
                Keys.onDownPressed: customerList.forceActiveFocus()
            }
            CustomLoadingIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: root.page.customers.loading
            }
            Label {
                Layout.fillWidth: true
                visible: root.page.customers.rowsArea === ListingKinds.ErrorView || root.page.customers.rowsArea === ListingKinds.NoItems
                text: root.page.customers.rowsArea === ListingKinds.ErrorView ? root.page.customers.state.errorMessage : qsTr("no_results")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ListView {
                id: customerList

                objectName: "paymentEntryCustomerList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: root.page.customers.rows
                keyNavigationEnabled: true
                activeFocusOnTab: true
                Accessible.role: Accessible.List
                Accessible.name: qsTr("customers")
                delegate: CustomListTile {
                    id: row

                    required property var item
                    required property int index

                    objectName: "paymentEntryCustomerRow_" + index
                    width: ListView.view.width
                    title: ListingItemSelector.personName(item) || item.id
                    subtitle: item.id
                    tappable: true
                    highlighted: ListView.isCurrentItem || (root.hasCustomer && item.id === root.cubit.state.selectedCustomer.id)
                    Component.onCompleted: root.page.customers.rows.rowShown(index)
                    onClicked: {
                        chooser.close();
                        root.cubit.chooseCustomer(item);
                    }
                }
            }
        }
    }
}
