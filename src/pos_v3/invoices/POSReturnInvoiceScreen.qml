import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.Invoices
import VexaSell.Pos

/// The return of one server invoice: its customer, lines and totals beside the invoice card, the return
/// reason and the refund, with the step's buttons (validate, create or send to the cashier, submit,
/// print), and the pick-slip preview. Landscape puts the invoice and refund in a side pane (the selected
/// line's editor in their place) and dims the body while the server validates; portrait stacks
/// everything above a bar of buttons, and a line's item opens its editor in a sheet. The opener makes the
/// controller and starts it; every rule is the controller's and the lines'.
AppDirectionalScaffold {
    id: root

    required property POSReturnInvoiceController controller
    required property ReturnInvoiceLines lines
    /// The InvoiceCardData of the invoice returned.
    required property var card
    readonly property bool landscape: width > height
    readonly property var step: root.controller.state

    /// The screen closes; `submitted` after "close" on a submitted return.
    signal closeRequested(bool submitted)
    /// The invoice card asks for the invoice's PDF page: with `printing`, printing at once.
    signal pdfRequested(url address, bool printing)

    objectName: "returnInvoiceScreen"
    title: root.card.id

    header: CustomAppBar {
        title: root.title
        hasBackButton: false
        // The screen's owner closes it, told whether the return went through.
        leading: AppBarButton {
            objectName: "returnBack"
            text: qsTr("back")
            icon.source: AppDirectionality.isRightToLeft ? "qrc:/assets/arrow_forward.svg" : "qrc:/assets/arrow_back.svg"
            icon.width: 20
            icon.height: 20
            color: AppStyle.textColor
            onClicked: root.closeRequested(root.step.isSubmitted)
        }
    }

    Connections {
        target: root.controller

        function onCloseRequested() {
            root.closeRequested(false);
        }
    }
    Connections {
        target: root.lines

        function onEditorChanged() {
            if (!root.lines.editor)
                lineSheet.close();
        }
        function onPickingLocationsRequested(list) {
            // The keyboard goes back to the line's location once the choice is made.
            const opener = root.Window.activeFocusItem;
            const dialog = pickingLocationsDialog.createObject(root, { list: list });
            dialog.closed.connect(() => {
                if (opener)
                    opener.forceActiveFocus(Qt.TabFocusReason);
            });
        }
        function onPickSlipClosed() {
            pickSlipDialog.close();
        }
    }
    Connections {
        target: root.lines.editor
        ignoreUnknownSignals: true

        // Saved: the sheet's work is done.
        function onClosed() {
            lineSheet.close();
        }
    }
    // The sheet belongs to portrait; the side pane shows a selected line's editor in landscape.
    onLandscapeChanged: {
        if (landscape)
            lineSheet.close();
    }

    Component {
        id: pickingLocationsDialog

        PickingLocationsDialog {}
    }
    AdaptiveDialog {
        id: pickSlipDialog

        property PickSlipPreview preview: null

        objectName: "pickSlipDialog"
        title: qsTr("preview_pick_slip")
        // The rows' list takes the room it is given: in portrait a sheet of three quarters of the window.
        expand: true
        scrollControlled: false
        maxHeightRatio: 0.75
        onFinished: {
            preview = null;
            root.lines.closePickSlip();
        }

        Loader {
            anchors.fill: parent
            anchors.margins: 16
            active: pickSlipDialog.preview !== null
            sourceComponent: PickSlipPreviewView {
                preview: pickSlipDialog.preview
            }
        }
    }
    Drawer {
        id: lineSheet

        objectName: "returnLineSheet"
        edge: Qt.BottomEdge
        width: root.width
        height: Math.min(root.height * 0.8, 560)
        modal: true
        focus: true

        Loader {
            anchors.fill: parent
            active: lineSheet.visible && root.lines.editor !== null
            sourceComponent: CartLineEditor {
                editor: root.lines.editor
                escapeCancels: false
            }
        }
    }

    component ActionButton: Button {
        id: action

        property bool busy: false

        objectName: "returnAction_" + text
        Layout.preferredWidth: root.landscape ? implicitWidth : root.width / 3.2
        highlighted: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        Accessible.onPressAction: if (enabled) action.clicked()
        Keys.onReturnPressed: action.clicked()
        Keys.onEnterPressed: action.clicked()

        BusyIndicator {
            anchors.centerIn: parent
            width: 24
            height: 24
            running: action.busy
            visible: action.busy
        }
    }

    component CustomerTitle: Label {
        objectName: "returnCustomer"
        Layout.fillWidth: true
        text: root.controller.customerTitle
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignLeft
    }

    // A changed line makes the server's lines replace the cart's, and the rows go with them: the control
    // that had the keyboard focus in a row takes it back in the row that follows it, so that the next key
    // goes on from there rather than from the top of the page.
    QtObject {
        id: lineFocus

        /// The row whose control had the focus last, and that control's name; -1 when no row's had.
        property int row: -1
        property string control

        function contains(outer: Item, inner: Item): bool {
            for (let item = inner; item; item = item.parent) {
                if (item === outer)
                    return true;
            }
            return false;
        }
    }
    Connections {
        target: root.Window.window

        function onActiveFocusItemChanged() {
            const focus = root.Window.activeFocusItem;
            // The focus left behind by rows that went, or by the body while the server validates, is no
            // move of the cashier's.
            if (!focus || !body.enabled || lineFocus.contains(focus, linesColumn))
                return;
            let row = focus;
            while (row && row.parent !== linesColumn)
                row = row.parent;
            const inRow = row instanceof ReturnLineRow;
            lineFocus.row = inRow ? row.row : -1;
            lineFocus.control = inRow ? focus.objectName : "";
        }
    }

    // What the return's step offers; a return still loading offers nothing.
    component Actions: RowLayout {
        spacing: 8

        ActionButton {
            visible: root.step.isLoaded && !root.step.isCreated
            objectName: "returnValidate"
            text: qsTr("validate")
            busy: root.step.isValidating
            enabled: root.controller.canValidate && !root.step.isValidating
            onClicked: root.controller.startValidate()
        }
        ActionButton {
            visible: root.step.isLoaded && !root.step.isCreated && root.controller.canEnterAmount
            objectName: "returnCreate"
            text: qsTr("create")
            busy: root.step.isBusy
            enabled: root.controller.canCreate && !root.step.isBusy
            onClicked: root.controller.create()
        }
        ActionButton {
            visible: root.step.isLoaded && !root.step.isCreated && root.controller.showSendToCashier
            objectName: "returnSendToCashier"
            text: qsTr("send_to_cashier")
            busy: root.step.isBusy
            enabled: root.controller.canCreate && !root.step.isBusy
            onClicked: root.controller.create()
        }
        ActionButton {
            visible: root.step.isCreated && !root.step.isSubmitted
            objectName: "returnSubmit"
            text: qsTr("submit")
            busy: root.step.isBusy
            enabled: !root.step.isBusy
            onClicked: root.controller.submit()
        }
        ActionButton {
            visible: root.step.isSubmitted
            objectName: "returnPrint"
            text: root.step.printCount > 0 ? qsTr("reprint") + " (" + root.step.printCount + ")" : qsTr("print")
            busy: root.step.isBusy
            enabled: !root.step.isBusy
            onClicked: root.controller.print()
        }
        ActionButton {
            visible: !root.landscape && root.step.isLoaded
            objectName: "returnClose"
            text: qsTr("close")
            highlighted: false
            onClicked: root.closeRequested(root.step.isSubmitted)
        }
    }

    footer: Rectangle {
        visible: !root.landscape && root.step.isLoaded
        implicitHeight: visible ? portraitActions.implicitHeight + 16 : 0
        color: "white"

        Actions {
            id: portraitActions

            anchors.centerIn: parent
        }
    }

    CustomLoadingIndicator {
        anchors.centerIn: parent
        visible: !root.step.isLoaded && root.step.isBusy
    }
    Label {
        objectName: "returnLoadError"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: !root.step.isLoaded && root.step.errorMessage.length > 0
        text: root.step.errorMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: AppStyle.errorColor
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }

    FocusInSight {
        window: root.Window.window
        view: body
        content: grid
        margin: 8
    }

    Flickable {
        id: body

        objectName: "returnBody"
        anchors.fill: parent
        visible: root.step.isLoaded
        contentHeight: grid.implicitHeight + 16
        clip: true
        // Landscape: nothing is touched while the server validates or a pick slip is printed.
        enabled: !(root.landscape && (root.step.isValidating || root.controller.isPickSlipLoading))
        opacity: enabled ? 1 : 0.5
        // The server's rows came while the body took no focus: the control that had it takes it back.
        onEnabledChanged: {
            const focus = root.Window.activeFocusItem;
            if (enabled && (!focus || focus === root) && lineRows.itemAt(lineFocus.row))
                lineRows.itemAt(lineFocus.row).takeFocus(lineFocus.control);
        }
        // Pulling the portrait body down reads the invoice again.
        onDragEnded: {
            if (!root.landscape && contentY < -80)
                root.controller.reload();
        }

        GridLayout {
            id: grid

            x: 8
            y: 8
            width: body.width - 16
            columns: root.landscape ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12

            // The invoice, its reason and the refund: the side pane in landscape.
            ColumnLayout {
                id: side

                // Portrait stacks it first, so that Tab walks the screen from the top down.
                Layout.row: 0
                Layout.column: 0
                // Held at its share: the wide invoice card would otherwise take the lines' room.
                Layout.preferredWidth: root.landscape ? (grid.width - grid.columnSpacing) * 0.35 : grid.width
                Layout.minimumWidth: Layout.preferredWidth
                Layout.maximumWidth: Layout.preferredWidth
                Layout.alignment: Qt.AlignTop
                spacing: 12

                CustomerTitle {
                    visible: !root.landscape
                }
                Label {
                    objectName: "returnNumber"
                    Layout.fillWidth: true
                    visible: root.step.isSubmitted
                    text: Localization.valueOfFormat("return_number_format", [root.step.returnNumber])
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: AppStyle.primaryColor
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Notification
                    Accessible.name: text
                }
                Loader {
                    objectName: "returnSideEditor"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(root.height - 48, 480)
                    active: root.landscape && root.lines.editor !== null
                    visible: active
                    sourceComponent: CartLineEditor {
                        editor: root.lines.editor
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: !(root.landscape && root.lines.editor !== null)
                    enabled: !root.step.isCreated
                    opacity: enabled ? 1 : 0.5
                    spacing: 12

                    InvoiceCard {
                        Layout.fillWidth: true
                        card: root.card
                        wide: root.landscape
                        onOpenRequested: root.pdfRequested(root.card.pdf, false)
                        onPrintRequested: root.pdfRequested(root.card.pdf, true)
                    }
                    // Grows with its lines.
                    CustomTextFieldWidget {
                        Layout.fillWidth: true
                        visible: root.controller.showReturnReasonField
                        fieldHeight: Math.max(50, returnReason.implicitHeight)

                        TextArea {
                            id: returnReason

                            objectName: "returnReasonField"
                            text: root.controller.returnReason
                            placeholderText: qsTr("return_reason")
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            horizontalAlignment: Text.AlignLeft
                            Accessible.name: qsTr("return_reason")
                            onTextChanged: root.controller.returnReason = text
                            // Tab leaves the field, as in every other one.
                            Keys.onTabPressed: event => { nextItemInFocusChain().forceActiveFocus(Qt.TabFocusReason); }
                        }
                    }
                    Label {
                        objectName: "returnReasonMissing"
                        Layout.fillWidth: true
                        visible: root.controller.returnReasonMissing
                        text: qsTr("enter_return_reason")
                        textFormat: Text.PlainText
                        color: AppStyle.errorColor
                        horizontalAlignment: Text.AlignLeft
                        Accessible.role: Accessible.Notification
                        Accessible.name: text
                    }
                    ColumnLayout {
                        objectName: "returnPayment"
                        Layout.fillWidth: true
                        visible: root.controller.showPayment
                        spacing: 4

                        Label {
                            text: qsTr("payment_method")
                            font.weight: Font.DemiBold
                        }
                        Repeater {
                            model: root.controller.paymentMethods

                            delegate: AppRadioButton {
                                id: method

                                required property string methodId
                                required property string title
                                required property double amount
                                required property bool selected
                                required property bool selectable

                                objectName: "returnMethod_" + methodId
                                enabled: selectable
                                checked: selected
                                autoExclusive: false
                                text: title + "  " + CurrencyAmount.text(amount, root.controller.currencyTitle)
                                focusPolicy: Qt.StrongFocus
                                Accessible.name: text
                                Accessible.onPressAction: if (enabled) method.clicked()
                                Keys.onReturnPressed: method.clicked()
                                Keys.onEnterPressed: method.clicked()
                                onClicked: {
                                    // The choice follows the controller, not the click.
                                    checked = Qt.binding(() => method.selected);
                                    root.controller.selectPaymentMethod(method.methodId);
                                    amountField.text = root.controller.selectedAmountText;
                                }
                            }
                        }
                        Label {
                            objectName: "returnAmountDue"
                            Layout.fillWidth: true
                            text: qsTr("amount_to_return") + ": "
                                  + CurrencyAmount.text(root.controller.amountToReturn, root.controller.currencyTitle)
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                        }
                        POSAmountWidget {
                            id: amountField

                            objectName: "returnAmountField"
                            Layout.fillWidth: true
                            title: qsTr("amount")
                            currencyText: root.controller.currencyTitle
                            field.placeholderText: "≤ " + InvoiceViews.amountText(root.controller.maxSelectedAmount)
                            // The limit of the method, or an amount that cannot be read, as the controller
                            // sees it: it stays until the amount or the limit is mended.
                            invalidText: root.controller.amountError
                            // Counted as it is typed; Enter writes it with two decimals.
                            onEdited: (value, typed) => root.controller.typeAmount(typed)
                        }
                    }
                }
                Actions {
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.landscape && root.lines.editor === null
                }
            }

            // The customer, the lines and the totals.
            ColumnLayout {
                id: linesColumn

                Layout.row: root.landscape ? 0 : 1
                Layout.column: root.landscape ? 1 : 0
                Layout.fillWidth: true
                Layout.preferredWidth: root.landscape ? (grid.width - grid.columnSpacing) * 0.65 : grid.width
                Layout.alignment: Qt.AlignTop
                enabled: !root.step.isCreated
                opacity: enabled ? 1 : 0.5
                spacing: 8

                CustomerTitle {
                    visible: root.landscape
                }
                Repeater {
                    id: lineRows

                    model: root.controller.cart ? root.controller.cart.lines : []
                    onItemAdded: (index, item) => {
                        const focus = root.Window.activeFocusItem;
                        if (index === lineFocus.row && (!focus || lineFocus.contains(focus, linesColumn)))
                            item.takeFocus(lineFocus.control);
                    }

                    delegate: ReturnLineRow {
                        required property var modelData
                        required property int index

                        Layout.fillWidth: true
                        controller: root.controller
                        lines: root.lines
                        line: modelData
                        row: index
                        readOnly: root.controller.isCartReadOnly
                        tappable: !root.landscape
                        showPickingLocation: root.landscape && root.controller.showPickingLocation
                        onOpenRequested: {
                            root.lines.edit(index);
                            if (root.lines.editor)
                                lineSheet.open();
                        }
                    }
                }
                Label {
                    objectName: "returnSalesPerson"
                    Layout.fillWidth: true
                    text: root.controller.salesPersonTitle.length > 0 ? root.controller.salesPersonTitle
                                                                      : qsTr("no_sales_person_selected")
                    textFormat: Text.PlainText
                    color: AppStyle.dimmedTextColor
                    horizontalAlignment: Text.AlignLeft
                }
                // The sales screen's totals, a discount with its percent, and what is still to be returned.
                Loader {
                    objectName: "returnTotals"
                    Layout.fillWidth: true
                    active: root.lines.summary !== null
                    visible: active

                    sourceComponent: PricingSummaryView {
                        summary: root.lines.summary
                        currencyId: root.controller.currencyId
                        currencyTitle: root.controller.currencyTitle
                    }
                }
                Button {
                    id: pickSlipButton

                    objectName: "returnPreviewPickSlip"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("preview_pick_slip")
                    highlighted: true
                    enabled: root.controller.hasLinesToReturn
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: {
                        pickSlipDialog.preview = root.lines.openPickSlip();
                        pickSlipDialog.open();
                    }

                    KeyboardFocusRing {
                        control: pickSlipButton
                    }
                }
            }
        }
    }
}
