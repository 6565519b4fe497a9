import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The editor of the selected cart line: quantity, unit, rate, discount and batch on a working copy
/// that only "save" hands to the line. Landscape shows it beside the cart, portrait in a sheet.
Pane {
    id: root

    required property CartLineDetailsController editor

    objectName: "cartLineEditor"
    padding: 12
    Accessible.role: Accessible.Dialog
    Accessible.name: editor.title
    Component.onCompleted: editor.loadUnits()

    Connections {
        target: root.editor
        function onRateSelectAllRequested() {
            rateField.selectAll();
        }
    }

    background: Rectangle {
        color: "white"
        radius: 10
    }

    contentItem: ScrollView {
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 8

            Label {
                Layout.fillWidth: true
                text: root.editor.title
                textFormat: Text.PlainText
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                Layout.fillWidth: true
                text: root.editor.itemCode + " · " + root.editor.availableQuantityText
                textFormat: Text.PlainText
                color: AppStyle.dimmedTextColor
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.fillWidth: true

                AppFlatButton {
                    objectName: "editorDecrease"
                    text: "\u2212"
                    Accessible.name: qsTr("decrease_quantity")
                    enabled: root.editor.quantityEditable
                    onClicked: root.editor.decreaseQuantity()
                }
                TextField {
                    objectName: "editorQuantity"
                    Layout.fillWidth: true
                    text: root.editor.quantityText
                    enabled: root.editor.quantityEditable
                    placeholderText: qsTr("quantity")
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    horizontalAlignment: Text.AlignLeft
                    Accessible.name: qsTr("quantity")
                    onTextEdited: root.editor.quantityText = text
                }
                AppFlatButton {
                    objectName: "editorIncrease"
                    text: "+"
                    Accessible.name: qsTr("increase_quantity")
                    enabled: root.editor.quantityEditable
                    onClicked: root.editor.increaseQuantity()
                }
            }
            Label {
                visible: root.editor.quantityError.length > 0
                text: root.editor.quantityError
                textFormat: Text.PlainText
                color: AppStyle.errorColor
            }
            ComboBox {
                objectName: "editorUnit"
                Layout.fillWidth: true
                enabled: root.editor.unitEditable && root.editor.units.length > 0
                model: root.editor.units
                displayText: root.editor.unitText
                Accessible.name: qsTr("unit")
                onActivated: index => root.editor.selectUnit(index)
            }
            TextField {
                id: rateField

                objectName: "editorRate"
                Layout.fillWidth: true
                text: root.editor.rateText
                enabled: root.editor.rateEditable
                placeholderText: qsTr("rate")
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                horizontalAlignment: Text.AlignLeft
                Accessible.name: qsTr("rate")
                onTextEdited: root.editor.rateText = text
            }
            RowLayout {
                Layout.fillWidth: true

                TextField {
                    objectName: "editorDiscountAmount"
                    Layout.fillWidth: true
                    text: root.editor.discount.amountText
                    enabled: root.editor.discount.enabled
                    placeholderText: qsTr("discount_amount")
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    horizontalAlignment: Text.AlignLeft
                    Accessible.name: qsTr("discount_amount")
                    onTextEdited: root.editor.discount.editAmount(text)
                }
                TextField {
                    objectName: "editorDiscountPercent"
                    Layout.fillWidth: true
                    text: root.editor.discount.percentText
                    enabled: root.editor.discount.enabled
                    placeholderText: qsTr("discount_percentage")
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    horizontalAlignment: Text.AlignLeft
                    Accessible.name: qsTr("discount_percentage")
                    onTextEdited: root.editor.discount.editPercent(text)
                }
            }
            TextField {
                objectName: "editorBatch"
                Layout.fillWidth: true
                visible: root.editor.batchEditable
                text: root.editor.batchText
                placeholderText: qsTr("batch")
                horizontalAlignment: Text.AlignLeft
                Accessible.name: qsTr("batch")
                onTextEdited: {
                    root.editor.batchText = text;
                    root.editor.searchBatches(text);
                }
            }
            RowLayout {
                Layout.fillWidth: true

                AppFlatButton {
                    objectName: "editorCancel"
                    Layout.fillWidth: true
                    text: qsTr("cancel")
                    onClicked: root.editor.cancel()
                }
                AppFlatButton {
                    objectName: "editorSave"
                    Layout.fillWidth: true
                    text: qsTr("save")
                    enabled: root.editor.isEdited && !root.editor.saving
                    onClicked: root.editor.save()
                }
            }
        }
    }
}
