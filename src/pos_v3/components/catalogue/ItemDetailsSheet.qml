pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The opened catalogue item in portrait: a bottom sheet over the sales screen with the item's picture
/// and information rows (its stock and codings for a sale), the swap button that opens its alternatives,
/// "add_loss_of_sales", and "add to cart" at the bottom, inert while the profile hides an item out of
/// stock. Closing the sheet (Escape, a tap outside) closes the item.
Drawer {
    id: root

    required property SalesScreenController sales
    readonly property ItemDetails details: sales.itemDetails

    objectName: "itemDetailsSheet"
    edge: Qt.BottomEdge
    height: parent ? parent.height - 100 : 600
    width: parent ? parent.width : 400
    modal: true
    focus: true
    visible: root.details !== null && root.sales.sidePane === "details"
    onOpened: list.forceActiveFocus()
    onClosed: {
        if (root.sales.sidePane === "details")
            root.sales.closeItemDetails();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("item_details")

        ItemDetailsDialogs {
            details: root.details
            host: root.contentItem
        }

        Flickable {
            id: list

            objectName: "itemDetailsSheetList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: rows.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: rows

                width: list.width
                spacing: 0
                visible: root.details !== null

                ItemImageWidget {
                    objectName: "itemDetailsImage"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    Layout.preferredWidth: ContextExtensions.width / 4
                    Layout.preferredHeight: ContextExtensions.height / 4
                    imageAddress: root.details?.imageUrl ?? ""
                    loads: root.details?.online ?? false
                    itemId: root.details?.itemId ?? ""
                }
                ItemInfoWidget {
                    objectName: "itemDetailsName"
                    Layout.fillWidth: true
                    label: qsTr("item_name")
                    value: root.details?.title ?? ""
                    trailing: ItemActionButton {
                        objectName: "itemDetailsAlternatives"
                        glyph: "\u21c4"
                        font.pixelSize: 24
                        color: AppStyle.accentTextColor
                        actionName: qsTr("show_item_alternatives_and_replacements")
                        onClicked: root.details.openAlternatives()
                    }
                }
                Repeater {
                    model: root.details ? [
                        ["itemDetailsCode", qsTr("item_code"), root.details.itemId],
                        ["itemDetailsGroup", qsTr("item_group"), root.details.groupTitle],
                        ["itemDetailsBrand", qsTr("brand"), root.details.brandText]
                    ] : []
                    delegate: ItemInfoWidget {
                        required property var modelData

                        objectName: modelData[0]
                        Layout.fillWidth: true
                        label: modelData[1]
                        value: modelData[2]
                    }
                }
                ItemInfoWidget {
                    objectName: "itemDetailsRate"
                    Layout.fillWidth: true
                    label: qsTr("rate")
                    value: root.details?.displayPrice ?? ""
                    // The amount keeps its own order; the box puts it at the start of the line.
                    valueItem: Item {
                        implicitHeight: rate.implicitHeight

                        CurrencyAmountText {
                            id: rate

                            anchors.left: parent.left
                            amount: root.details?.price ?? 0
                            currencyId: root.details?.currencyId ?? ""
                            currencyTitle: root.details?.currencyTitle ?? ""
                            font.bold: true
                            font.pixelSize: 14
                            color: AppStyle.textColor
                        }
                    }
                }
                Repeater {
                    model: !root.details ? [] : [
                        ["itemDetailsDiscount", qsTr("discount"), root.details.itemDiscountText],
                        ["itemDetailsMinimumSellingRate", qsTr("minimum_selling_rate"), root.details.itemMinimumSellingRateText]
                    ].concat(!root.details.isSales ? [] : [
                        ["itemDetailsAvailableQty", qsTr("available_qty"), root.details.availableQtyText],
                        ["itemDetailsCoding0", qsTr("company_gross_profit_code"), root.details.codeTexts[0]],
                        ["itemDetailsCoding1", qsTr("company_parts_movement_code"), root.details.codeTexts[2]],
                        ["itemDetailsCoding2", qsTr("company_cost_markup_percentage"), root.details.costMarkupTexts[0]],
                        ["itemDetailsCoding3", qsTr("branch_gross_profit_code"), root.details.codeTexts[1]],
                        ["itemDetailsCoding4", qsTr("branch_parts_movement_code"), root.details.codeTexts[3]],
                        ["itemDetailsCoding5", qsTr("branch_cost_markup_percentage"), root.details.costMarkupTexts[1]]
                    ])
                    delegate: ItemInfoWidget {
                        required property var modelData

                        objectName: modelData[0]
                        Layout.fillWidth: true
                        label: modelData[1]
                        value: modelData[2]
                    }
                }
                AppButton2 {
                    objectName: "itemDetailsLossOfSales"
                    Layout.fillWidth: true
                    Layout.margins: 12
                    text: qsTr("add_loss_of_sales")
                    onClicked: root.details.openLossOfSales()
                }
            }
        }
        AppButton2 {
            objectName: "itemDetailsAdd"
            Layout.fillWidth: true
            Layout.margins: 12
            color: AppStyle.primaryColor
            text: qsTr("add_to_cart")
            enabled: !(root.details?.isOutOfStock ?? true)
            opacity: enabled ? 1 : 0.5
            onClicked: root.details.addToCart()
        }
    }
}
