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
            title: qsTr("variants")
            onHolderClosed: variants.close()

            Connections {
                target: dialog.variants
                function onCloseRequested() {
                    dialog.close();
                }
            }
            ComboBox {
                objectName: "variantTemplate"
                Layout.fillWidth: true
                model: dialog.variants.templates
                Accessible.name: qsTr("variants")
                onActivated: index => dialog.variants.chooseTemplate(textAt(index))
            }
            ListView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dialog.variants
                delegate: CheckDelegate {
                    required property int index
                    required property string title
                    required property bool selected
                    width: ListView.view.width
                    text: title
                    checked: selected
                    Accessible.name: title
                    onClicked: dialog.variants.toggle(index)
                }
            }
        }
    }
    Component {
        id: replacementDialog

        ItemDialog {
            id: dialog

            required property ItemReplacementDialog replacement

            objectName: "itemReplacementDialog"
            title: qsTr("alternatives")
            onHolderClosed: replacement.close()

            // An add, a replacement or the item's details close the dialog.
            Connections {
                target: dialog.replacement

                function onCloseRequested() {
                    dialog.close();
                }
            }

            RowLayout {
                AppRadioButton {
                    text: qsTr("alternatives")
                    checked: dialog.replacement.alternativesSelected
                    onClicked: dialog.replacement.selectAlternatives()
                }
                AppRadioButton {
                    text: qsTr("equivalents")
                    checked: !dialog.replacement.alternativesSelected
                    onClicked: dialog.replacement.selectEquivalents()
                }
            }
            ListView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dialog.replacement
                delegate: RowLayout {
                    id: row

                    required property int index
                    required property string title
                    required property string priceText
                    required property bool canAdd
                    width: ListView.view.width

                    Label {
                        Layout.fillWidth: true
                        text: row.title + "  " + row.priceText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    AppFlatButton {
                        objectName: "alternativeAdd" + row.index
                        enabled: row.canAdd
                        text: qsTr("add_to_cart")
                        onClicked: dialog.replacement.add(row.index, true)
                    }
                    AppFlatButton {
                        objectName: "alternativeReplace" + row.index
                        visible: dialog.replacement.canReplace
                        enabled: row.canAdd
                        text: qsTr("replace")
                        onClicked: dialog.replacement.replace(row.index, true)
                    }
                }
            }
        }
    }
    Component {
        id: searchDialog

        ItemDialog {
            id: dialog

            required property ItemAdvancedSearchForm form

            objectName: "itemAdvancedSearchDialog"
            title: qsTr("advanced_search")
            onHolderClosed: form.close()

            Repeater {
                model: dialog.form.labels
                delegate: TextField {
                    required property int index
                    required property string modelData
                    Layout.fillWidth: true
                    text: dialog.form.texts[index]
                    placeholderText: qsTr(modelData)
                    horizontalAlignment: Text.AlignLeft
                    Accessible.name: qsTr(modelData)
                    onTextEdited: dialog.form.setText(index, text)
                }
            }
            RowLayout {
                AppFlatButton {
                    text: qsTr("clear")
                    onClicked: dialog.form.clearAll()
                }
                AppFlatButton {
                    objectName: "advancedSearchApply"
                    text: qsTr("apply")
                    onClicked: {
                        dialog.form.apply();
                        dialog.close();
                    }
                }
            }
        }
    }
}
