import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.PaymentEntry

/// The customer's unpaid invoices: the first rows of the list, "see_all" when more are loaded, which
/// opens the whole list with a search by invoice id (the search stays while this table is shown).
ColumnLayout {
    id: root

    required property PaymentEntryPage page
    required property int rowLimit

    spacing: 8

    UnpaidInvoicesModel {
        id: shortList

        cubit: root.page.cubit
        rowLimit: root.rowLimit
    }
    UnpaidInvoicesModel {
        id: wholeList

        cubit: root.page.cubit
    }

    InvoiceRows {
        Layout.fillWidth: true
        visible: !shortList.isEmpty
        page: root.page
        invoices: shortList
    }
    Label {
        objectName: "noUnpaidInvoices"
        Layout.fillWidth: true
        visible: shortList.isEmpty
        text: qsTr("no_unpaid_invoices")
        textFormat: Text.PlainText
        font.family: AppStyle.fontFamily
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AppLink {
        objectName: "invoicesSeeAll"
        Layout.alignment: Qt.AlignRight
        visible: shortList.hasMore
        text: qsTr("see_all")
        color: AppStyle.primaryTextColor
        onActivated: fullList.open()
    }

    AdaptiveDialog {
        id: fullList

        objectName: "invoicesFullList"
        titled: true
        title: qsTr("unpaid_invoices")
        expand: true
        onOpened: search.forceActiveFocus()

        ColumnLayout {
            anchors.fill: parent

            TextField {
                id: search

                objectName: "invoicesSearch"
                Layout.fillWidth: true
                placeholderText: qsTr("search")
                text: wholeList.searchText
                font.family: AppStyle.fontFamily
                Accessible.name: placeholderText
                onTextEdited: wholeList.searchText = text
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth

                ColumnLayout {
                    width: parent.width

                    InvoiceRows {
                        Layout.fillWidth: true
                        visible: !wholeList.isEmpty
                        page: root.page
                        invoices: wholeList
                        namePrefix: "fullInvoice"
                    }
                    Label {
                        objectName: "invoicesNoResults"
                        Layout.fillWidth: true
                        visible: wholeList.isEmpty
                        text: qsTr("no_results")
                        textFormat: Text.PlainText
                        font.family: AppStyle.fontFamily
                        horizontalAlignment: Text.AlignHCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }
}
