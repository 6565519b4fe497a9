pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.Invoices

/// One line of a return: the item, the quantity to return with - and + (for lines that allow a partial
/// return) or typed, what is left of it to return, its amount, and its removal.
Rectangle {
    id: root

    required property POSReturnInvoiceController controller
    /// The CartLine shown.
    /// The CartLine shown; null for a moment when the server's lines replace the cart's, before the row goes.
    required property QtObject line
    required property int row
    property bool readOnly: false

    readonly property bool partial: root.controller.allowsPartialReturn(root.row)
    readonly property real maximum: root.controller.maxReturnQuantity(root.row)

    objectName: "returnLine_" + row
    implicitHeight: content.implicitHeight + 16
    radius: 8
    color: "white"
    border.width: 1
    border.color: AppStyle.dividerColor
    Accessible.role: Accessible.ListItem
    Accessible.name: root.line?.title ?? ""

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
            color: step.enabled ? AppStyle.primaryColor : AppStyle.dimmedTextColor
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

            Label {
                Layout.fillWidth: true
                text: root.line?.title ?? ""
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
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
        }
        StepButton {
            objectName: "returnLineDecrease_" + root.row
            visible: !root.readOnly
            enabled: root.partial
            text: qsTr("decrease_quantity")
            glyph: "−"
            onClicked: root.controller.decrementLineQuantity(root.row)
        }
        TextField {
            id: quantity

            objectName: "returnLineQuantity_" + root.row
            Layout.preferredWidth: 64
            readOnly: root.readOnly || !root.partial
            text: root.line ? String(root.line.enteredQuantity) : ""
            horizontalAlignment: Text.AlignHCenter
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: DoubleValidator {
                bottom: 0
            }
            selectByMouse: true
            Accessible.name: qsTr("quantity") + " " + (root.line?.title ?? "")
            onAccepted: root.controller.setLineQuantity(root.row, Number(text))
            onActiveFocusChanged: {
                if (root.line && !activeFocus && !readOnly && Number(text) !== root.line.enteredQuantity)
                    root.controller.setLineQuantity(root.row, Number(text));
            }
        }
        StepButton {
            objectName: "returnLineIncrease_" + root.row
            visible: !root.readOnly
            enabled: root.partial
            text: qsTr("increase_quantity")
            glyph: "+"
            onClicked: root.controller.incrementLineQuantity(root.row)
        }
        Label {
            objectName: "returnLineAmount_" + root.row
            Layout.preferredWidth: 80
            text: root.line ? InvoiceViews.amountText(root.line.lineTaxedTotal) : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
        }
        StepButton {
            objectName: "returnLineRemove_" + root.row
            visible: !root.readOnly
            text: qsTr("remove_item")
            glyph: "×"
            onClicked: root.controller.removeItem(root.row)
        }
    }
}
