import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The editor of the selected cart line: quantity, unit (one unit, or counts of several in the unit
/// dialog, landscape), rate, discount, batch, expiry date and serial on a working copy that only "save"
/// hands to the line. The picking location is the line's own and changes at once. Landscape shows the
/// editor beside the cart, portrait in a sheet.
Page {
    id: root

    required property CartLineDetailsController editor
    /// The screen's cart, for the line's picking locations.
    property CartController cart: null
    property bool showPickingLocation: false
    /// Escape cancels the edit, as "cancel" does; off where the sheet holding the editor closes on Escape
    /// itself and leaves the line selected (the return screen).
    property bool escapeCancels: true
    // A page is no focus scope: its own activeFocus stays false while one of its fields has the keys.
    readonly property bool keysInside: root.holds(root.Window.activeFocusItem)

    objectName: "cartLineEditor"
    padding: 12
    // Mirrored in Arabic in the portrait sheet too, which stands outside the screen.
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true
    Accessible.role: Accessible.Dialog
    Accessible.name: editor.title
    Component.onCompleted: {
        editor.loadUnits();
        // After the opening sheet or pane has taken its place.
        Qt.callLater(root.focusFirstField);
    }
    Keys.onEscapePressed: event => {
        if (root.escapeCancels)
            root.editor.cancel();
        else
            event.accepted = false;
    }
    // Tab and Shift+Tab go round the open editor's controls: the keys never leave it unseen for the screen
    // behind, where Enter would act on a control the cashier cannot see. The focused control moves the keys
    // on Tab before its parents hear the key: a shortcut comes before it.
    // Enabled only while the keys are inside the editor, which says its window has them.
    Shortcut {
        sequences: ["Tab"]
        context: Qt.ApplicationShortcut
        enabled: root.keysInside
        onActivated: root.moveFocusAround(true)
    }
    Shortcut {
        sequences: ["Backtab", "Shift+Tab", "Shift+Backtab"]
        context: Qt.ApplicationShortcut
        enabled: root.keysInside
        onActivated: root.moveFocusAround(false)
    }

    /// Gives the keys to the editor's next control in the Tab order, from its last round to its first.
    function moveFocusAround(forward: bool): void {
        // The window's focus chain holds every control once: past the editor's end it comes round to its start.
        let next = root.Window.activeFocusItem;
        for (let step = 0; next && step < 1000; ++step) {
            next = next.nextItemInFocusChain(forward);
            if (next && root.holds(next)) {
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                return;
            }
        }
    }
    function holds(item: var): bool {
        for (let parent = item; parent; parent = parent.parent) {
            if (parent === root)
                return true;
        }
        return false;
    }

    /// The keys go on in the editor: a line that came without its batch or serial (a scan of a tracked
    /// item, a line of a loaded quotation or order) is opened for it, any other at its first field that
    /// takes input. Its text is selected whole, so that what is typed replaces it, however the editor was
    /// opened.
    function focusFirstField(): void {
        const first = root.editor.batchEditable && root.editor.batchMissing ? batchField
                    : root.editor.serialEditable && root.editor.serialText.length === 0 ? serialField
                    : [quantityField, rateField, discountAmountField].find(field => field.visible && field.enabled);
        if (first) {
            first.forceActiveFocus(Qt.TabFocusReason);
            first.selectAll();
        }
    }

    // A type-ahead field of the editor: its text is the cashier's typing or choice alone (a new list of
    // suggestions never writes it), and the editor's `value` shows as soon as the editor changes it.
    component SuggestionField: AutoCompleteTextFormField {
        id: suggestions

        property string value

        Layout.fillWidth: true
        text: value
        onValueChanged: {
            if (suggestions.text !== suggestions.value)
                suggestions.text = suggestions.value;
        }
    }

    // A field's name above it: a filled field shows no placeholder.
    component Caption: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        color: AppStyle.dimmedTextColor
        font.pixelSize: 12
        horizontalAlignment: Text.AlignLeft
        Accessible.ignored: true
    }

    // Tab brings every field into sight.
    FocusInSight {
        window: root.Window.window
        view: scroller.contentItem
        content: rows
    }
    Connections {
        target: root.editor
        function onRateSelectAllRequested() {
            rateField.selectAll();
        }
        function onToastRequested(message: string) {
            Toasts.showToast(message);
        }
        function onWarningRequested(message: string) {
            Toasts.top(Toasts.Error, message);
        }
        function onNoticeRequested(message: string) {
            Toasts.top(Toasts.Neutral, message);
        }
    }
    Component {
        id: unitsDialog

        ItemDialog {
            id: dialog

            objectName: "lineUnitsDialog"
            title: qsTr("item_uoms")

            Repeater {
                model: root.editor.unitCounts
                delegate: RowLayout {
                    id: unitRow

                    required property int index
                    required property string unitName
                    required property string countText
                    required property string error
                    Layout.fillWidth: true

                    Label {
                        Layout.preferredWidth: 120
                        text: unitRow.unitName
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                    }
                    NumberField {
                        objectName: "lineUnitCount" + unitRow.index
                        Layout.fillWidth: true
                        text: unitRow.countText
                        inputMethodHints: Qt.ImhDigitsOnly
                        Accessible.name: unitRow.unitName
                        onTextEdited: root.editor.unitCounts.setCountText(unitRow.index, text)
                    }
                    Label {
                        visible: unitRow.error.length > 0
                        text: unitRow.error
                        color: AppStyle.errorColor
                        Accessible.role: Accessible.Notification
                        Accessible.name: text
                    }
                }
            }
            AppFlatButton {
                objectName: "lineUnitsSave"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 200
                enabled: root.editor.unitCounts.valid
                text: qsTr("save")
                onClicked: {
                    if (root.editor.saveUnitCounts())
                        dialog.close();
                }
            }
        }
    }

    background: Rectangle {
        color: "white"
        radius: 10
    }

    contentItem: ScrollView {
        id: scroller

        readonly property real barWidth: ScrollBar.vertical.width

        // As wide as the fields need, never as wide as it is made: a layout sizing the editor by its width
        // would otherwise chase its own value.
        implicitWidth: rows.implicitWidth + barWidth
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            id: rows

            // The scroll bar has a lane of its own, so it never covers a field's end (a "%", a list's arrow).
            x: scroller.mirrored ? scroller.barWidth : 0
            width: parent.width - scroller.barWidth
            spacing: 8

            ItemImageWidget {
                objectName: "editorPicture"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 96
                Layout.preferredWidth: 96
                imageAddress: root.editor.imageUrl
                loads: root.editor.isOnline
                itemId: root.editor.itemCode
                Accessible.role: Accessible.Graphic
                Accessible.name: root.editor.title
            }
            RowLayout {
                Layout.fillWidth: true

                Label {
                    objectName: "editorItemName"
                    Layout.fillWidth: true
                    text: root.editor.title
                    textFormat: Text.PlainText
                    font.bold: true
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft

                    // The portrait sheet's name row is not copied on a tap.
                    TapHandler {
                        enabled: ContextExtensions.isLandscape
                        onTapped: ClipboardHelper.copyToClipboard(root.editor.title, "copied_to_clipboard")
                    }
                }
                // The line's item swapped for an alternative.
                AppFlatButton {
                    objectName: "editorReplace"
                    visible: root.editor.canReplace && root.cart !== null
                    text: "\u21c4"
                    foregroundColor: AppStyle.primaryTextColor
                    Accessible.name: qsTr("replace")
                    onClicked: root.cart.openEditorReplacement()
                }
            }
            Label {
                objectName: "editorItemCode"
                Layout.fillWidth: true
                text: root.editor.itemCode + " · " + root.editor.availableQuantityText
                textFormat: Text.PlainText
                color: AppStyle.dimmedTextColor
                horizontalAlignment: Text.AlignLeft

                TapHandler {
                    onTapped: ClipboardHelper.copyToClipboard(root.editor.itemCode, "copied_to_clipboard")
                }
            }
            Label {
                objectName: "editorItemGroup"
                Layout.fillWidth: true
                visible: root.editor.itemGroup.length > 0
                text: qsTr("item_group") + ": " + root.editor.itemGroup
                textFormat: Text.PlainText
                color: AppStyle.dimmedTextColor
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                objectName: "editorMinimumSellingRate"
                Layout.fillWidth: true
                text: qsTr("minimum_selling_rate") + ": " + root.editor.minimumSellingRateText + " " + root.editor.currencyTitle
                textFormat: Text.PlainText
                color: AppStyle.dimmedTextColor
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                objectName: "editorReturnedLine"
                Layout.fillWidth: true
                visible: root.editor.returnedLineId.length > 0
                text: qsTr(root.editor.returnedLineKey) + ": " + root.editor.returnedLineId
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
                NumberField {
                    id: quantityField

                    objectName: "editorQuantity"
                    Layout.fillWidth: true
                    text: root.editor.quantityText
                    enabled: root.editor.quantityEditable
                    placeholderText: qsTr("quantity")
                    Accessible.name: qsTr("quantity")
                    onTextEdited: root.editor.quantityText = text
                    onAccepted: root.editor.save()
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
                objectName: "editorQuantityError"
                visible: root.editor.quantityError.length > 0
                text: root.editor.quantityError
                textFormat: Text.PlainText
                color: AppStyle.errorColor
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            RowLayout {
                Layout.fillWidth: true

                ComboBox {
                    objectName: "editorUnit"
                    Layout.fillWidth: true
                    enabled: root.editor.unitEditable && root.editor.units.length > 0
                    model: root.editor.units
                    // The line's unit is the current choice, so that the arrow keys step on from it.
                    currentIndex: root.editor.units.indexOf(root.editor.unitText)
                    displayText: root.editor.unitText
                    Accessible.name: qsTr("unit")
                    onActivated: index => root.editor.selectUnit(index)
                }
                AppFlatButton {
                    objectName: "editorUnitCounts"
                    // The counts of several units at once belong to the landscape editor.
                    visible: ContextExtensions.isLandscape && root.editor.unitCounts.rowCount() > 0
                    enabled: root.editor.unitEditable
                    text: "\u2696"
                    Accessible.name: qsTr("item_uoms")
                    onClicked: unitsDialog.createObject(root)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Caption {
                    text: root.editor.rateEditable ? qsTr("rate") : qsTr("price")
                }
                // A rate that may not be edited reads as the price with its currency.
                Label {
                    objectName: "editorPrice"
                    Layout.fillWidth: true
                    visible: !root.editor.rateEditable
                    text: root.editor.priceText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("price") + " " + text
                }
                NumberField {
                    id: rateField

                    objectName: "editorRate"
                    Layout.fillWidth: true
                    visible: root.editor.rateEditable
                    text: root.editor.rateText
                    placeholderText: qsTr("rate")
                    Accessible.name: qsTr("rate")
                    onTextEdited: root.editor.rateText = text
                }
                Label {
                    objectName: "editorRateError"
                    Layout.fillWidth: true
                    visible: rateField.visible && text.length > 0
                    text: root.editor.rateError
                    textFormat: Text.PlainText
                    color: AppStyle.errorColor
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Notification
                    Accessible.name: text
                }
            }
            RowLayout {
                Layout.fillWidth: true

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Caption {
                        text: qsTr("discount_amount")
                    }
                    DiscountField {
                        id: discountAmountField

                        objectName: "editorDiscountAmount"
                        Layout.fillWidth: true
                        input: root.editor.discount
                        field: DiscountInput.AmountField
                        suffix: root.editor.currencyTitle
                        placeholderText: qsTr("discount_amount")
                        Accessible.name: qsTr("discount_amount")
                        onAccepted: root.editor.save()
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Caption {
                        text: qsTr("discount_percentage")
                    }
                    DiscountField {
                        objectName: "editorDiscountPercent"
                        Layout.fillWidth: true
                        input: root.editor.discount
                        field: DiscountInput.PercentField
                        suffix: "%"
                        placeholderText: qsTr("discount_percentage")
                        Accessible.name: qsTr("discount_percentage")
                        onAccepted: root.editor.save()
                    }
                }
            }
            Label {
                objectName: "editorDiscountError"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.editor.discount.refusal
                textFormat: Text.PlainText
                color: AppStyle.errorColor
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            RowLayout {
                Layout.fillWidth: true
                visible: root.editor.batchEditable

                SuggestionField {
                    objectName: "editorExpiryDate"
                    hint: qsTr("expiry_date")
                    value: root.editor.expiryText
                    options: root.editor.expiryOptions
                    onActiveFocusChanged: {
                        if (activeFocus)
                            root.editor.loadExpiryDates();
                    }
                    onTextEdited: root.editor.expiryText = text
                    onOptionChosen: index => {
                        if (index >= 0)
                            root.editor.chooseExpiryDate(index);
                    }
                }
                SuggestionField {
                    id: batchField

                    objectName: "editorBatch"
                    hint: qsTr("batch")
                    value: root.editor.batchText
                    options: root.editor.batchOptions
                    onActiveFocusChanged: {
                        if (activeFocus)
                            root.editor.searchBatches(text);
                    }
                    onTextEdited: {
                        root.editor.batchText = text;
                        root.editor.searchBatches(text);
                    }
                    onOptionChosen: index => {
                        if (index >= 0)
                            root.editor.chooseBatch(index);
                    }
                    // Enter takes the batch, then saves the line, as Enter in the quantity does.
                    onSubmitted: root.editor.save()
                }
            }
            Label {
                objectName: "editorBatchRequired"
                visible: root.editor.batchEditable && root.editor.batchMissing
                text: qsTr("This field required")
                textFormat: Text.PlainText
                color: AppStyle.errorColor
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            TextField {
                id: serialField
                objectName: "editorSerial"
                Layout.fillWidth: true
                visible: root.editor.serialEditable
                text: root.editor.serialText
                placeholderText: qsTr("serial_no")
                horizontalAlignment: Text.AlignLeft
                Accessible.name: qsTr("serial_no")
                onTextEdited: root.editor.serialText = text
                // Enter saves the line, as in the batch and the quantity.
                onAccepted: root.editor.save()
            }
            RowLayout {
                Layout.fillWidth: true
                visible: root.showPickingLocation && root.cart !== null

                Label {
                    Layout.fillWidth: true
                    text: qsTr("picking_location") + ": " + (root.editor.pickingLocation.length > 0 ? root.editor.pickingLocation : qsTr("NA"))
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                AppFlatButton {
                    objectName: "editorPickingLocation"
                    text: qsTr("picking_location")
                    onClicked: root.cart.openEditorPickingLocations()
                }
            }
        }
    }

    // Under the fields, in sight however short the pane.
    footer: Pane {
        padding: 12
        topPadding: 0
        background: null

        RowLayout {
            anchors.fill: parent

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
