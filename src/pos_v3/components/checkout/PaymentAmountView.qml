import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The payment panel: the amount received for the selected method, what remains and why the amount is
/// refused. The amounts live in the sale, so a rebuilt panel shows them again.
ColumnLayout {
    id: root

    required property PaymentAmountPanel panel
    property string currencyId
    property string currencyTitle

    /// Enter or Return in the amount field.
    signal submitted()

    /// The caret into the amount field, its whole text selected.
    function focusAmount(): void {
        paidField.forceActiveFocus();
        paidField.selectAll();
    }

    visible: root.panel.shown
    spacing: 8
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    Label {
        Layout.fillWidth: true
        text: qsTr("amount_paid")
        font.pixelSize: 12
        font.bold: true
        color: AppStyle.dimmedTextColor
        horizontalAlignment: Text.AlignLeft
        Accessible.ignored: true
    }
    // Digits and one point only (an Arabic keyboard's are read as such), "11a--+" refused in words; whatever
    // brings the keys (Tab, a click, a method's tile), the next key replaces the amount.
    NumberField {
        id: paidField

        objectName: "paidAmountField"
        Layout.fillWidth: true
        text: root.panel.paidText
        Accessible.name: qsTr("amount_paid")
        onTextEdited: root.panel.edit(text)
        Keys.onReturnPressed: root.submitted()
        Keys.onEnterPressed: root.submitted()
    }
    Label {
        objectName: "paidAmountMessage"
        visible: text !== ""
        text: root.panel.message
        color: AppStyle.errorColor
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }
    RowLayout {
        Layout.fillWidth: true

        Label {
            text: qsTr("remaining_amount")
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        CurrencyAmountText {
            objectName: "remainingAmount"
            amount: root.panel.remainingText
            currencyId: root.currencyId
            currencyTitle: root.currencyTitle
            Accessible.name: qsTr("remaining_amount") + " " + CurrencyAmount.text(root.panel.remainingText, root.currencyTitle)
        }
    }
}
