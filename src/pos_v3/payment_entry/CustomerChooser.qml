import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Listing
import VexaSell.Widgets
import VexaSell.PaymentEntry

/// The customer of the payment entry: the chosen customer (or "select_customer") opens a chooser over
/// the site's customer listing with a search field; a clear button drops the choice.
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
    RowLayout {
        Layout.fillWidth: true

        Button {
            id: chooseButton

            objectName: "paymentEntryCustomer"
            Layout.fillWidth: true
            flat: true
            focusPolicy: Qt.StrongFocus
            text: root.hasCustomer ? ListingItemSelector.personName(root.cubit.state.selectedCustomer) || root.cubit.state.selectedCustomer.id
                                   : qsTr("select_customer")
            font.family: AppStyle.fontFamily
            Accessible.name: qsTr("customers") + ": " + text
            Accessible.onPressAction: chooseButton.clicked()
            Keys.onReturnPressed: chooseButton.clicked()
            Keys.onEnterPressed: chooseButton.clicked()
            onClicked: chooser.open()
            background: Rectangle {
                radius: 6
                color: "white"
                border.width: chooseButton.visualFocus ? 2 : 1
                border.color: chooseButton.visualFocus ? AppStyle.primaryColor : AppStyle.dividerColor
            }
        }
        AppFlatButton {
            objectName: "paymentEntryClearCustomer"
            visible: root.hasCustomer
            text: qsTr("clear")
            onClicked: root.cubit.clearCustomer()
        }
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
                    highlighted: ListView.isCurrentItem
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
