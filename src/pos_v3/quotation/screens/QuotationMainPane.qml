import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.Quotation

/// The landscape main pane: the customer's cards, the customer box with the offers and template buttons,
/// the cart area and the action row. A submitted quotation takes no change until the page is cleared.
Pane {
    id: root

    required property SalesScreenController sales
    required property QuotationDesk desk

    padding: 16
    background: Rectangle {
        color: "#EDECEC"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        WidgetDisabler {
            id: content

            objectName: "quotationContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            disabled: root.desk.submitted

            ColumnLayout {
                width: content.width
                height: content.height
                spacing: 10

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: cards.implicitHeight + 16
                    radius: 10
                    color: "white"

                    Loader {
                        id: cards

                        x: 8
                        y: 8
                        width: parent.width - 16
                        active: root.desk.customerCards !== null
                        sourceComponent: CustomerInformationRow {
                            cards: root.desk.customerCards
                        }
                    }
                }
                // The buttons go to a line of their own rather than squeeze the customer.
                Flow {
                    Layout.fillWidth: true
                    spacing: 8

                    CustomerSelectorBox {
                        width: Math.min(parent.width, Math.max(root.width * 0.3, implicitWidth))
                        controller: root.sales.customers
                    }
                    AppFlatButton {
                        objectName: "quotationShowOffers"
                        enabled: root.desk.online
                        text: qsTr("show_offers")
                        onClicked: root.desk.toggleOffers()
                    }
                    AppFlatButton {
                        objectName: "quotationDownloadTemplate"
                        text: qsTr("download_template")
                        onClicked: root.desk.downloadTemplate()
                    }
                }
                QuotationCartArea {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    desk: root.desk
                    sales: root.sales
                }
            }
        }
        QuotationActionBar {
            Layout.fillWidth: true
            desk: root.desk
            sales: root.sales
        }
    }
}
