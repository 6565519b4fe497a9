import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos

/// One of a discount input's two linked fields, the amount or the percent (`field`), with its `suffix`
/// (the currency, or "%") at its end: a `NumberField`, selected whole whenever it takes the keys. An entry
/// that does not read as a number comes back as "0.00" selected whole, so the next key replaces it.
NumberField {
    id: root

    required property DiscountInput input
    required property int field
    property string suffix

    readonly property bool _amount: field === DiscountInput.AmountField

    /// The field took the focus for the first time since its input was made.
    signal focusedFirstTime()

    text: _amount ? input.amountText : input.percentText
    enabled: input.enabled
    rightPadding: (LayoutMirroring.enabled ? 0 : suffixLabel.implicitWidth + 8) + 4
    leftPadding: (LayoutMirroring.enabled ? suffixLabel.implicitWidth + 8 : 0) + 4
    onTextEdited: _amount ? input.editAmount(text) : input.editPercent(text)
    onActiveFocusChanged: {
        if (activeFocus && input.focusFirstTime(field))
            focusedFirstTime();
    }

    Connections {
        target: root.input
        // Selected once the edit that reset the text has ended, which would otherwise place the cursor.
        function onSelectAllRequested(which) {
            if (which === root.field)
                Qt.callLater(root.selectAll);
        }
    }

    Label {
        id: suffixLabel

        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: root.suffix
        textFormat: Text.PlainText
        color: AppStyle.dimmedTextColor
        Accessible.ignored: true
    }
}
