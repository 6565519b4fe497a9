import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Listing
import VexaSell.Widgets
import VexaSell.PaymentEntry

/// The customer of the payment entry: the chosen customer (or "select_customer") opens the listing chooser
/// of the site's customers of the session's POS profile; a clear button drops the choice.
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

    ListingItemSelectorDialog {
        id: chooser

        objectName: "paymentEntryCustomerChooser"
        title: qsTr("select_customer")
        hint: qsTr("listing_customer_search_hint")
        initialFilters: root.page.customerFilters
        selectedId: root.hasCustomer ? root.cubit.state.selectedCustomer.id : ""
        onChosen: row => root.cubit.chooseCustomer(row)
    }
}
