pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.Invoices
import VexaSell.Pos

/// One line of a return: the item (which opens the line's editor where `tappable`), its unit, the quantity
/// to return with - and + (for lines that allow a partial return) or typed, what is left of it to return,
/// its picking location where shown, its amount, and its removal. A typed quantity that is refused
/// leaves the line as it was and says why under it.
Rectangle {
    id: root

    required property POSReturnInvoiceController controller
    required property ReturnInvoiceLines lines
    /// The CartLine shown.
    /// The CartLine shown; null for a moment when the server's lines replace the cart's, before the row goes.
    required property QtObject line
    required property int row
    property bool readOnly: false
    /// The item opens the line's editor (the portrait list).
    property bool tappable: false
    property bool showPickingLocation: false
    /// Why the typed quantity was refused; "" while none was.
    property string quantityError
    /// The line's picking location's title, following the line.
    property string pickingLocation: root.lines.pickingLocationTitle(root.row)

    /// The item was chosen: its line is to open in the editor.
    signal openRequested()

    readonly property bool partial: root.controller.allowsPartialReturn(root.row)
    readonly property real maximum: root.controller.maxReturnQuantity(root.row)

    /// Gives the keyboard focus to the row's control of this name (such as "returnLineDecrease_0").
    function takeFocus(name: string): void {
        for (const control of [titleButton, location, decrease, quantity, increase, remove]) {
            if (control.objectName === name && control.visible && control.enabled) {
                control.forceActiveFocus(Qt.TabFocusReason);
                return;
            }
        }
    }

    objectName: "returnLine_" + row
    implicitHeight: content.implicitHeight + 16
    radius: 8
    color: "white"
    border.width: 1
    border.color: AppStyle.dividerColor
    Accessible.role: Accessible.ListItem
    Accessible.name: root.line?.title ?? ""

    Connections {
        target: root.line

        function onPickingLocationChanged() {
            root.pickingLocation = root.lines.pickingLocationTitle(root.row);
        }
    }

    component StepButton: AbstractButton {
        id: step

        /// The sign drawn; the text names the action.
        property string glyph

        focusPolicy: Qt.StrongFocus
        implicitWidth: 36
        implicitHeight: 36
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: if (enabled) step.clicked()
        Keys.onReturnPressed: step.clicked()
        Keys.onEnterPressed: step.clicked()

        contentItem: Label {
            text: step.glyph
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 18
            font.weight: Font.Bold
            color: step.enabled ? AppStyle.primaryTextColor : AppStyle.dimmedTextColor
            Accessible.ignored: true
        }
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.width: step.visualFocus ? 2 : 1
            border.color: step.enabled ? AppStyle.primaryColor : AppStyle.dividerColor
        }
    }

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            AbstractButton {
                id: titleButton

                objectName: "returnLineOpen_" + root.row
                Layout.fillWidth: true
                enabled: root.tappable && !root.readOnly
                focusPolicy: enabled ? Qt.StrongFocus : Qt.NoFocus
                text: root.line?.title ?? ""
                Accessible.role: enabled ? Accessible.Button : Accessible.StaticText
                Accessible.name: text
                Accessible.onPressAction: titleButton.clicked()
                Keys.onReturnPressed: titleButton.clicked()
                Keys.onEnterPressed: titleButton.clicked()
                onClicked: root.openRequested()

                contentItem: Label {
                    text: titleButton.text
                    textFormat: Text.PlainText
                    font.weight: Font.DemiBold
                    font.underline: titleButton.visualFocus
                    color: AppStyle.textColor
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                background: null
            }
            Label {
                // A box comes back as a box: the quantities of the row are in the line's unit.
                objectName: "returnLineUnit_" + root.row
                Layout.fillWidth: true
                text: qsTr("unit") + ": " + (root.line?.selectedUOM ?? "")
                textFormat: Text.PlainText
                color: AppStyle.dimmedTextColor
                font.pixelSize: 12
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            Label {
                objectName: "returnLineLeft"
                Layout.fillWidth: true
                text: Localization.valueOfFormat("max_return_quantity_format", [String(root.maximum)])
                textFormat: Text.PlainText
                color: AppStyle.dimmedTextColor
                font.pixelSize: 12
                horizontalAlignment: Text.AlignLeft
                // In a narrow row it takes a second line rather than running under the buttons.
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "returnLineQuantityError_" + root.row
                Layout.fillWidth: true
                visible: root.quantityError.length > 0
                text: root.quantityError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppStyle.errorColor
                font.pixelSize: 12
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
        }
        AppFlatButton {
            id: location

            objectName: "returnLinePickingLocation_" + root.row
            visible: root.showPickingLocation
            enabled: !root.readOnly
            // The return list has no column titles: the button names what it holds.
            text: qsTr("picking_location") + ": " + (root.pickingLocation.length > 0 ? root.pickingLocation : qsTr("NA"))
            onClicked: root.lines.openPickingLocations(root.row)
        }
        StepButton {
            id: decrease

            objectName: "returnLineDecrease_" + root.row
            visible: !root.readOnly
            enabled: root.partial
            text: qsTr("decrease_quantity")
            glyph: "−"
            onClicked: {
                root.controller.decrementLineQuantity(root.row);
                quantity.showLine();
            }
        }
        NumberField {
            id: quantity

            objectName: "returnLineQuantity_" + root.row
            Layout.preferredWidth: 64
            readOnly: root.readOnly || !root.partial
            text: root.line ? String(root.line.enteredQuantity) : ""
            horizontalAlignment: Text.AlignHCenter
            Accessible.name: qsTr("quantity") + " " + (root.line?.title ?? "")
            // The POS number rule reads what was typed; a refused text stays for the cashier to mend.
            function enter() {
                root.quantityError = root.lines.enterQuantity(root.row, text);
                if (root.quantityError.length === 0)
                    showLine();
            }
            /// The line's own quantity again, in place of what was typed.
            function showLine() {
                root.quantityError = "";
                text = Qt.binding(() => root.line ? String(root.line.enteredQuantity) : "");
            }

            onAccepted: enter()
            onActiveFocusChanged: {
                if (root.line && !activeFocus && !readOnly && text !== String(root.line.enteredQuantity))
                    enter();
            }
        }
        StepButton {
            id: increase

            objectName: "returnLineIncrease_" + root.row
            visible: !root.readOnly
            enabled: root.partial
            text: qsTr("increase_quantity")
            glyph: "+"
            onClicked: {
                root.controller.incrementLineQuantity(root.row);
                quantity.showLine();
            }
        }
        Label {
            objectName: "returnLineAmount_" + root.row
            Layout.preferredWidth: 80
            text: root.line ? InvoiceViews.amountText(root.line.lineTaxedTotal) : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
        }
        StepButton {
            id: remove

            objectName: "returnLineRemove_" + root.row
            visible: !root.readOnly
            text: qsTr("remove_item")
            glyph: "×"
            onClicked: root.controller.removeItem(root.row)
        }
    }
}
