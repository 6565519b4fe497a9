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
        color: AppStyle.primaryColor
        onActivated: fullList.open()
    }

    AppPopup {
        id: fullList

        objectName: "invoicesFullList"
        title: qsTr("unpaid_invoices")
        parent: Overlay.overlay
        background: Rectangle {
            color: "white"
            radius: 4
        }
        width: Math.min(parent ? parent.width - 24 : 720, 720)
        height: parent ? parent.height - 100 : 600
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

        footer: DialogButtonBox {
            Button {
                id: closeButton

                objectName: "invoicesFullListClose"
                text: qsTr("close")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                Accessible.onPressAction: closeButton.clicked()
                Keys.onReturnPressed: closeButton.clicked()
                Keys.onEnterPressed: closeButton.clicked()
            }
        }
    }
}
