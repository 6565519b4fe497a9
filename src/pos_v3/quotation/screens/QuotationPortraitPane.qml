import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.Quotation

/// The portrait quotation: customer and credit, catalogue, cart, totals and the export format in one
/// scrolling column; the selected line's editor and the opened item open in bottom sheets. Catalogue and
/// cart wait for a customer (not at a cashier's desk); once submitted, customer, catalogue and cart take no
/// change. Pulling the column down clears the page for a new quotation, as the app bar's action does.
Pane {
    id: root

    required property SalesScreenController sales
    required property QuotationDesk desk
    readonly property Item searchField: portraitList.searchField

    padding: 8

    // A Flickable, not a ScrollView: a ScrollView flicks by touch only, and the pull is also made with a mouse.
    Flickable {
        id: scroll

        objectName: "quotationPortraitScroll"
        anchors.fill: parent
        clip: true
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: {
            if (contentY < -80)
                root.desk.clearAndReload();
        }

        FocusInSight {
            window: root.Window.window
            view: scroll
            content: column
        }

        ColumnLayout {
            id: column

            width: scroll.width
            spacing: 8

            // A submitted quotation takes no change until the page is cleared; its export stays.
            WidgetDisabler {
                id: portraitContent

                objectName: "quotationPortraitContent"
                Layout.fillWidth: true
                disabled: root.desk.submitted

                ColumnLayout {
                    width: portraitContent.width
                    spacing: 8

                    CustomerSelectorBox {
                        Layout.fillWidth: true
                        controller: root.sales.customers
                    }
                    Label {
                        objectName: "quotationCustomerCredit"
                        Layout.fillWidth: true
                        text: root.desk.creditText
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    WidgetDisabler {
                        id: catalogueArea

                        objectName: "quotationCatalogueArea"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(320, root.height * 0.45)
                        disabled: !root.desk.hasCustomer && !root.desk.cashier
                        tappableWhileDisabled: true
                        accessibleName: qsTr("select_customer_first")
                        onDisabledTapped: root.desk.askForCustomer(true)

                        ItemListView {
                            id: portraitList

                            width: catalogueArea.width
                            height: catalogueArea.height
                            items: root.sales.items
                        }
                    }
                    QuotationCartArea {
                        Layout.fillWidth: true
                        desk: root.desk
                        sales: root.sales
                        portrait: true
                    }
                }
            }
            DownloadMethodSelector {
                Layout.fillWidth: true
                Layout.topMargin: 5
                Layout.bottomMargin: 5
                visible: root.sales.lineCount > 0
                desk: root.desk
                compact: true
            }
        }
    }

    ItemDetailsSheet {
        sales: root.sales
    }

    EditorSheet {
        id: sheet

        objectName: "quotationLineSheet"
        width: root.width
        height: Math.min(root.height * 0.8, 560)
        editor: root.sales.cart.editor

        Loader {
            anchors.fill: parent
            active: root.sales.cart.editor !== null
            sourceComponent: CartLineEditor {
                editor: root.sales.cart.editor
            }
        }
    }
}
