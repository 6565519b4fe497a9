import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The opened catalogue item in the landscape side pane: its title, picture and Arabic name; a card of
/// actions (alternatives and a loss of sale for a sale, the pharmaceutical page, the picking locations,
/// "add to cart", inert while the profile hides an item out of stock); then its information, prices and
/// codings in titled cards, and the medicine's classification. The close icon closes the pane.
Flickable {
    id: root

    required property SalesScreenController sales
    readonly property ItemDetails details: sales.itemDetails

    objectName: "itemDetails"
    clip: true
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    ItemDetailsDialogs {
        id: dialogs

        details: root.details
        host: root
    }

    ColumnLayout {
        id: column

        width: root.width
        spacing: 12
        visible: root.details !== null

        ItemActionButton {
            objectName: "itemDetailsClose"
            Layout.alignment: Qt.AlignRight
            glyph: "\u2715"
            actionName: qsTr("close")
            color: AppStyle.textColor
            onClicked: root.details.close()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                objectName: "itemDetailsTitle"
                Layout.fillWidth: true
                text: root.details?.title ?? ""
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 16
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ItemImageWidget {
                objectName: "itemDetailsImage"
                Layout.preferredWidth: ContextExtensions.width * 0.1
                Layout.preferredHeight: ContextExtensions.height * 0.08
                imageAddress: root.details?.imageUrl ?? ""
                loads: root.details?.online ?? false
                itemId: root.details?.itemId ?? ""
            }
        }
        Label {
            objectName: "itemDetailsArabicName"
            Layout.fillWidth: true
            visible: text.length > 0
            text: root.details?.arabicName ?? ""
            textFormat: Text.PlainText
            maximumLineCount: 3
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Pane {
            Layout.fillWidth: true
            Material.elevation: 4
            Material.background: "white"
            padding: 6

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 4

                ItemActionButton {
                    objectName: "itemDetailsAlternatives"
                    visible: root.details?.isSales ?? false
                    glyph: "\u21c4"
                    actionName: qsTr("show_item_alternatives_and_replacements")
                    onClicked: root.details.openAlternatives()
                }
                ItemActionButton {
                    objectName: "itemDetailsLossOfSales"
                    visible: root.details?.isSales ?? false
                    glyph: "\u2296"
                    actionName: qsTr("add_loss_of_sales")
                    onClicked: root.details.openLossOfSales()
                }
                ItemActionButton {
                    objectName: "itemDetailsDescription"
                    glyph: "\u2139"
                    actionName: qsTr("item_description")
                    onClicked: dialogs.openPharmacyPage()
                }
                ItemActionButton {
                    objectName: "itemDetailsPickingLocations"
                    glyph: "\u2316"
                    actionName: qsTr("picking_location")
                    onClicked: root.details.openPickingLocations()
                }
                Item {
                    Layout.fillWidth: true
                }
                ItemActionButton {
                    id: addButton

                    objectName: "itemDetailsAdd"
                    glyph: "+"
                    actionName: qsTr("add_to_cart")
                    color: "white"
                    enabled: !(root.details?.isOutOfStock ?? true)
                    opacity: enabled ? 1 : 0.5
                    onClicked: root.details.addToCart()

                    background: Rectangle {
                        radius: 8
                        color: AppStyle.primaryColor
                        border.width: addButton.visualFocus ? 2 : 0
                        border.color: AppStyle.textColor
                    }
                }
            }
        }
        ItemInfoGroup {
            objectName: "itemInfoGroup"
            Layout.fillWidth: true
            title: qsTr("item_info")

            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                ItemInfoBox {
                    objectName: "itemDetailsCode"
                    label: qsTr("item_code")
                    value: root.details?.itemId ?? ""
                    tappable: true
                    onClicked: ClipboardHelper.copyToClipboard(root.details.itemId, "copied_to_clipboard")
                }
                ItemInfoBox {
                    objectName: "itemDetailsAvailableQty"
                    label: qsTr("available_qty")
                    value: root.details?.availableQtyText ?? ""
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                ItemInfoBox {
                    label: qsTr("item_group")
                    value: root.details?.groupTitle ?? ""
                }
                ItemInfoBox {
                    objectName: "itemDetailsBrand"
                    label: qsTr("brand")
                    value: root.details?.brandText ?? ""
                }
            }
        }
        ItemInfoGroup {
            objectName: "itemPriceGroup"
            Layout.fillWidth: true
            title: qsTr("item_price")

            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                ItemInfoBox {
                    objectName: "itemDetailsSellingPrice"
                    label: qsTr("selling_price")
                    value: root.details?.displayPrice ?? ""
                    valueComponent: CurrencyAmountText {
                        amount: root.details?.price ?? 0
                        currencyId: root.details?.currencyId ?? ""
                        currencyTitle: root.details?.currencyTitle ?? ""
                        font.bold: true
                        font.pixelSize: 14
                    }
                }
                ItemInfoBox {
                    objectName: "itemDetailsMinimumSellingRate"
                    label: qsTr("minimum_selling_rate")
                    value: CurrencyAmount.amountText(root.details?.minimumSellingRate ?? 0)
                    valueComponent: CurrencyAmountText {
                        amount: root.details?.minimumSellingRate ?? 0
                        currencyId: root.details?.currencyId ?? ""
                        currencyTitle: root.details?.currencyTitle ?? ""
                        font.bold: true
                        font.pixelSize: 14
                    }
                }
            }
            ItemInfoBox {
                objectName: "itemDetailsUserMaximumDiscount"
                label: qsTr("user_maximum_discount")
                value: root.details?.userMaximumDiscountText ?? ""
            }
        }
        ItemInfoGroup {
            objectName: "itemCategoryGroup"
            Layout.fillWidth: true
            title: qsTr("item_category")

            Repeater {
                model: root.details ? [
                    [qsTr("company_gross_profit_code"), root.details.codeTexts[0], qsTr("branch_gross_profit_code"), root.details.codeTexts[1]],
                    [qsTr("company_parts_movement_code"), root.details.codeTexts[2], qsTr("branch_parts_movement_code"), root.details.codeTexts[3]],
                    [qsTr("company_cost_markup_percentage"), root.details.fixedCostMarkupTexts[0],
                     qsTr("branch_cost_markup_percentage"), root.details.fixedCostMarkupTexts[1]]
                ] : []
                delegate: RowLayout {
                    id: codingRow

                    required property var modelData
                    required property int index

                    objectName: "itemCodingRow" + index
                    Layout.fillWidth: true
                    spacing: 16

                    ItemInfoBox {
                        label: codingRow.modelData[0]
                        value: codingRow.modelData[1]
                    }
                    ItemInfoBox {
                        label: codingRow.modelData[2]
                        value: codingRow.modelData[3]
                    }
                }
            }
        }
        Repeater {
            model: root.details?.drugRows ?? []
            delegate: RowLayout {
                id: drugRow

                required property var modelData
                required property int index

                objectName: "itemDrugRow" + index
                Layout.fillWidth: true
                spacing: 16

                Repeater {
                    model: drugRow.modelData
                    delegate: ItemInfoBox {
                        required property var modelData

                        label: modelData.label
                        value: modelData.value
                    }
                }
            }
        }
        Item {
            Layout.preferredHeight: 12
        }
    }
}
