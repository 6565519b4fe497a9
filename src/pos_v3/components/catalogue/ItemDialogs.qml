pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// Opens the dialogs the item list (or the item details) asks for: stock in other warehouses, offers,
/// variants, alternatives and the advanced search. Each dialog's holder ends with its `close()` when the pop-up closes, so an
/// answer that arrives later changes nothing.
Item {
    id: root

    /// The ItemListController or ItemDetails whose requests open the dialogs.
    required property QtObject items
    /// Where the pop-ups open.
    required property Item host
    readonly property bool landscape: ContextExtensions.isLandscape

    Connections {
        target: root.items
        ignoreUnknownSignals: true
        function onStockRequested(table: ItemStockTable) {
            stockDialog.createObject(root.host, { table: table });
        }
        function onOffersRequested(dialog: ItemOffersDialog) {
            offersDialog.createObject(root.host, { offers: dialog });
        }
        function onVariantsRequested(dialog: ItemVariantsDialog) {
            variantsDialog.createObject(root.host, { variants: dialog });
        }
        function onReplacementRequested(dialog: ItemReplacementDialog) {
            replacementDialog.createObject(root.host, { replacement: dialog });
        }
        function onAdvancedSearchRequested(form: ItemAdvancedSearchForm) {
            searchDialog.createObject(root.host, { form: form });
        }
    }

    Component {
        id: stockDialog

        ItemDialog {
            id: dialog

            required property ItemStockTable table

            objectName: "itemStockDialog"
            title: table.title
            onHolderClosed: table.close()

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: dialog.table.loading
                running: visible
            }
            Label {
                visible: dialog.table.failed || dialog.table.noStock
                text: dialog.table.failed ? dialog.table.errorMessage : qsTr("no_items_found")
                textFormat: Text.PlainText
                color: dialog.table.failed ? AppStyle.errorColor : AppStyle.textColor
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            ListView {
                objectName: "itemStockRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dialog.table
                delegate: Label {
                    required property string warehouse
                    required property var quantities
                    width: ListView.view.width
                    text: warehouse + ": " + quantities.join("  ")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Label {
                objectName: "itemStockTotals"
                visible: dialog.table.totals.length > 0
                text: qsTr("total") + ": " + dialog.table.totals.join("  ")
                font.bold: true
            }
        }
    }
    Component {
        id: offersDialog

        ItemDialog {
            id: dialog

            required property ItemOffersDialog offers

            objectName: "itemOffersDialog"
            title: qsTr("offers")
            onHolderClosed: offers.close()

            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: dialog.offers.loading
                running: visible
            }
            Label {
                visible: dialog.offers.failed || dialog.offers.noOffers
                text: dialog.offers.failed ? dialog.offers.errorMessage : qsTr("no_offers")
                textFormat: Text.PlainText
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            AppFlatButton {
                objectName: "itemOffersRetry"
                visible: dialog.offers.failed
                text: qsTr("retry")
                onClicked: dialog.offers.load()
            }
            ListView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                model: dialog.offers
                delegate: Label {
                    required property string name
                    required property var fields
                    width: ListView.view.width
                    wrapMode: Text.Wrap
                    text: name + "\n" + fields.map(field => field.label + ": " + field.value).join("\n")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
    Component {
        id: variantsDialog

        ItemDialog {
            id: dialog

            required property ItemVariantsDialog variants

            objectName: "itemVariantsDialog"
            title: qsTr("item_variants")
            onHolderClosed: variants.close()

            Connections {
                target: dialog.variants
                function onCloseRequested() {
                    dialog.close();
                }
            }
            Label {
                text: qsTr("template")
                color: AppStyle.primaryTextColor
                font.bold: true
                font.pixelSize: 16
                horizontalAlignment: Text.AlignLeft
            }
            AutoCompleteTextFormField {
                id: templateField

                objectName: "variantTemplate"
                Layout.fillWidth: true
                hint: qsTr("template")
                options: dialog.variants.templates
                onOptionChosen: index => {
                    if (index >= 0)
                        dialog.variants.chooseTemplate(options[index]);
                }
                suffix: AppIconButton {
                    objectName: "variantTemplateClear"
                    text: qsTr("clear")
                    color: AppStyle.errorColor
                    icon.source: "qrc:/assets/clear.svg"
                    onClicked: {
                        if (templateField.text.length > 0) {
                            templateField.text = "";
                            dialog.variants.cubit.clearSelectedTemplate();
                        } else {
                            templateField.focus = false;
                        }
                    }
                }
            }
            Label {
                visible: dialog.variants.templateChosen && dialog.variants.attributeNames.length === 0
                text: qsTr("no_attributes_available")
                color: AppStyle.primaryTextColor
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Flow {
                objectName: "variantAttributes"
                Layout.fillWidth: true
                visible: dialog.variants.templateChosen
                spacing: 12

                Repeater {
                    model: dialog.variants.attributeNames
                    delegate: Column {
                        id: attribute

                        required property int index
                        required property string modelData
                        spacing: 4

                        Label {
                            text: "\u25A4 " + attribute.modelData
                            textFormat: Text.PlainText
                            color: AppStyle.primaryTextColor
                            font.bold: true
                            horizontalAlignment: Text.AlignLeft
                        }
                        AutoCompleteTextFormField {
                            id: valueField

                            objectName: "variantAttribute_" + attribute.index
                            width: ContextExtensions.width * (root.landscape ? 0.2 : 0.3)
                            hint: attribute.modelData
                            options: dialog.variants.attributeSuggestions(attribute.index, "")
                            onTextEdited: dialog.variants.cubit.typeAttributeValue(attribute.index, text)
                            onOptionChosen: index => {
                                if (index >= 0)
                                    dialog.variants.cubit.chooseAttributeValue(attribute.index, options[index]);
                            }
                            suffix: AppIconButton {
                                objectName: "variantAttributeClear_" + attribute.index
                                text: qsTr("clear")
                                color: AppStyle.errorColor
                                icon.source: "qrc:/assets/clear.svg"
                                onClicked: {
                                    if (valueField.text.length > 0) {
                                        valueField.text = "";
                                        dialog.variants.cubit.typeAttributeValue(attribute.index, "");
                                    } else {
                                        valueField.focus = false;
                                    }
                                }
                            }
                        }
                    }
                }
            }
            ListView {
                objectName: "variantItems"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 80
                clip: true
                spacing: 6
                model: dialog.variants
                delegate: CheckDelegate {
                    id: variant

                    required property int index
                    required property string itemId
                    required property string title
                    required property string priceText
                    required property double quantity
                    required property bool selected
                    readonly property string quantityText: root.landscape
                        ? Localization.valueOfFormat("in_stock", [PosControls.plainNumber(quantity)])
                        : PosControls.plainNumber(quantity)

                    objectName: "variant_" + itemId
                    width: ListView.view.width
                    checked: selected
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: [title, priceText, quantityText].join(" ")
                    Keys.onReturnPressed: variant.clicked()
                    Keys.onEnterPressed: variant.clicked()
                    onClicked: dialog.variants.toggle(index)

                    background: Rectangle {
                        radius: 10
                        color: variant.selected
                               ? Qt.rgba(AppStyle.secondaryColor.r, AppStyle.secondaryColor.g, AppStyle.secondaryColor.b, 0.2)
                               : "white"
                        border.width: 1
                        border.color: variant.selected ? AppStyle.secondaryColor : AppStyle.lightBorderColor
                    }
                    contentItem: Flow {
                        spacing: 10
                        rightPadding: variant.mirrored ? 0 : variant.indicator.width + variant.spacing
                        leftPadding: variant.mirrored ? variant.indicator.width + variant.spacing : 0

                        Repeater {
                            model: [
                                { label: qsTr("item_name"), value: variant.title },
                                { label: qsTr("unit_price"), value: variant.priceText },
                                { label: qsTr("available_qty"), value: variant.quantityText }
                            ]
                            delegate: Column {
                                id: field

                                required property var modelData

                                Label {
                                    text: field.modelData.label
                                    color: AppStyle.greyColor
                                    font.pixelSize: 12
                                    font.weight: Font.Medium
                                    Accessible.ignored: true
                                }
                                Label {
                                    text: field.modelData.value
                                    textFormat: Text.PlainText
                                    color: AppStyle.textColor
                                    font.pixelSize: 12
                                    font.bold: true
                                    horizontalAlignment: Text.AlignLeft
                                    Accessible.ignored: true
                                }
                            }
                        }
                    }
                }
            }
            AppButton2 {
                objectName: "variantsSave"
                Layout.alignment: Qt.AlignHCenter
                visible: dialog.variants.markedCount > 0
                text: qsTr("save")
                onClicked: dialog.variants.cubit.addMarkedItemsToCart()
            }
        }
    }
    Component {
        id: replacementDialog

        ItemDialog {
            id: dialog

            required property ItemReplacementDialog replacement
            readonly property bool listed: replacement.loaded
            // The action cells at the row's ends, so that each title stands over its cell.
            readonly property real leadingWidth: (replacement.hasInfo ? 40 : 0) + 40
            readonly property real trailingWidth: (root.landscape ? 80 : 40)
                                                  + (replacement.canReplace ? (root.landscape ? 88 : 40) : 0)
            // The value cells share the rest: three parts for the code, two for each other.
            readonly property real share: Math.max(0, availableWidth - leadingWidth - trailingWidth - 7 * 4) / 9

            objectName: "itemReplacementDialog"
            title: qsTr("alternatives")
            width: Overlay.overlay ? Math.min(Overlay.overlay.width - 32, root.landscape ? 900 : 560) : 560
            height: Overlay.overlay ? Math.min(Overlay.overlay.height - (root.landscape ? 100 : 32), 640) : 640
            onHolderClosed: replacement.close()

            component Cell: Label {
                Layout.alignment: Qt.AlignVCenter
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 13
                color: AppStyle.textColor
            }
            component Title: Label {
                horizontalAlignment: Text.AlignLeft
                color: AppStyle.dimmedTextColor
                font.bold: true
                font.pixelSize: 11
                font.capitalization: Font.AllUppercase
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }

            // An add, a replacement or the item's details close the dialog.
            Connections {
                target: dialog.replacement

                function onCloseRequested() {
                    dialog.close();
                }
            }

            CustomLoadingIndicator {
                Layout.alignment: Qt.AlignCenter
                Layout.fillHeight: true
                visible: dialog.replacement.loading
            }
            Rectangle {
                objectName: "alternativesError"
                Layout.fillWidth: true
                visible: dialog.replacement.failed
                implicitHeight: errorText.implicitHeight + 24
                radius: 8
                color: Qt.rgba(AppStyle.errorColor.r, AppStyle.errorColor.g, AppStyle.errorColor.b, 0.08)
                border.color: AppStyle.errorColor

                Label {
                    id: errorText

                    anchors.fill: parent
                    anchors.margins: 12
                    text: dialog.replacement.errorMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppStyle.errorColor
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.Notification
                    Accessible.name: text
                }
            }
            TabBar {
                Layout.fillWidth: true
                visible: dialog.listed
                currentIndex: dialog.replacement.alternativesSelected ? 0 : 1

                Repeater {
                    model: [
                        { name: "alternativesTab", label: qsTr("select_alternative"), alternatives: true },
                        { name: "equivalentsTab", label: qsTr("select_equivalent"), alternatives: false }
                    ]
                    delegate: TabButton {
                        id: tab

                        required property var modelData

                        objectName: modelData.name
                        text: modelData.label
                        focusPolicy: Qt.StrongFocus
                        Accessible.onPressAction: tab.clicked()
                        Keys.onReturnPressed: tab.clicked()
                        Keys.onEnterPressed: tab.clicked()
                        // Also a tap on the selected tab reads its items again.
                        onClicked: {
                            if (tab.modelData.alternatives)
                                dialog.replacement.selectAlternatives();
                            else
                                dialog.replacement.selectEquivalents();
                        }

                        KeyboardFocusRing {
                            control: tab
                            anchors.fill: tab
                        }
                    }
                }
            }
            RowLayout {
                objectName: "alternativesHeader"
                Layout.fillWidth: true
                visible: dialog.listed
                spacing: 4

                Item {
                    Layout.preferredWidth: dialog.leadingWidth
                }
                Title {
                    Layout.preferredWidth: dialog.share * 3
                    text: qsTr("item_code")
                }
                Title {
                    Layout.preferredWidth: dialog.share * 2
                    text: qsTr("item_name")
                }
                Title {
                    Layout.preferredWidth: dialog.share * 2
                    text: qsTr("available_qty")
                }
                Title {
                    Layout.preferredWidth: dialog.share * 2
                    text: qsTr("unit_price")
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Column {
                objectName: "noAlternatives"
                Layout.alignment: Qt.AlignHCenter
                visible: dialog.listed && rows.count === 0
                spacing: 8

                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/assets/no_results_image.svg"
                    sourceSize.width: 200
                    sourceSize.height: 200
                    Accessible.ignored: true
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("no_alternatives")
                    color: AppStyle.dimmedTextColor
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            ListView {
                id: rows

                objectName: "alternativeRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: dialog.listed && count > 0
                clip: true
                spacing: 6
                model: dialog.replacement
                ScrollBar.vertical: ScrollBar {}
                delegate: RowLayout {
                    id: row

                    required property int index
                    required property string itemId
                    required property string title
                    required property string quantityText
                    required property string priceText
                    required property bool canAdd

                    width: ListView.view.width
                    spacing: 4

                    ItemActionButton {
                        objectName: "alternativeInfo" + row.index
                        Layout.preferredWidth: 40
                        visible: dialog.replacement.hasInfo
                        glyph: "\u2139"
                        actionName: qsTr("item_details")
                        onClicked: dialog.replacement.showInfo(row.index)
                    }
                    ItemActionButton {
                        objectName: "alternativeStock" + row.index
                        Layout.preferredWidth: 40
                        glyph: "\u2302"
                        actionName: qsTr("show_item_stock")
                        onClicked: dialog.replacement.showStock(row.index)
                    }
                    Cell {
                        objectName: "alternativeCode" + row.index
                        Layout.preferredWidth: dialog.share * 3
                        text: row.itemId
                    }
                    Cell {
                        Layout.preferredWidth: dialog.share * 2
                        text: row.title
                    }
                    Cell {
                        objectName: "alternativeQuantity" + row.index
                        Layout.preferredWidth: dialog.share * 2
                        text: row.quantityText
                    }
                    Cell {
                        Layout.preferredWidth: dialog.share * 2
                        text: row.priceText
                    }
                    WidgetDisabler {
                        Layout.preferredWidth: root.landscape ? 80 : 40
                        Layout.preferredHeight: 40
                        disabled: !row.canAdd

                        AppFlatButton {
                            objectName: root.landscape ? "alternativeAdd" + row.index : ""
                            visible: root.landscape
                            anchors.fill: parent
                            text: qsTr("add")
                            foregroundColor: AppStyle.primaryTextColor
                            font.pixelSize: ContextExtensions.width < 600 ? 14 : 10
                            onClicked: dialog.replacement.add(row.index, true)
                        }
                        ItemActionButton {
                            objectName: root.landscape ? "" : "alternativeAdd" + row.index
                            visible: !root.landscape
                            anchors.fill: parent
                            glyph: "+"
                            actionName: qsTr("add_to_cart")
                            onClicked: dialog.replacement.add(row.index, false)
                        }
                    }
                    AppFlatButton {
                        objectName: root.landscape ? "alternativeReplace" + row.index : ""
                        Layout.fillWidth: true
                        visible: dialog.replacement.canReplace && root.landscape
                        text: qsTr("replace")
                        foregroundColor: AppStyle.primaryTextColor
                        onClicked: dialog.replacement.replace(row.index, true)
                    }
                    ItemActionButton {
                        objectName: root.landscape ? "" : "alternativeReplace" + row.index
                        Layout.preferredWidth: 40
                        visible: dialog.replacement.canReplace && !root.landscape
                        glyph: "\u21c4"
                        actionName: qsTr("replace")
                        onClicked: dialog.replacement.replace(row.index, false)
                    }
                }
            }
        }
    }
    Component {
        id: searchDialog

        ItemAdvancedSearchDialog {
            landscape: root.landscape
        }
    }
}
