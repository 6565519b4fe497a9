import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The text field of every figure the till takes: amounts, quantities, rates, discounts and counts. It
/// holds digits and one point (after a minus sign with `allowNegative`), an Arabic keyboard's too, which
/// it shows as 0-9 and the point as they are typed. Whatever gives it the keys (Tab, Shift+Tab, a press of
/// the mouse, also into the field that has them, a tile that hands them on), its whole text is selected at
/// once, so that a typed figure replaces the one it held; the arrow keys still move within it. A key or a
/// paste it cannot take is refused in words at the field (`refusal`), which stay until the figure is typed
/// anew or the field is left: "1e23" never turns into 123 unsaid.
///
///     NumberField {
///         text: editor.quantityText
///         onTextEdited: editor.quantityText = text
///     }
TextField {
    id: root

    property bool allowNegative: false
    /// The whole text is selected when the field takes the keys and on every click.
    property bool selectAllOnFocus: true
    /// Why the last key or paste was not taken, in the selected language; "" while there is none.
    readonly property alias refusal: _private.refusal

    inputMethodHints: Qt.ImhFormattedNumbersOnly
    validator: DecimalTextInputFormatter {
        allowNegative: root.allowNegative
    }
    horizontalAlignment: Text.AlignLeft
    Accessible.description: refusal
    ToolTip.visible: refusal.length > 0 && activeFocus
    ToolTip.text: refusal

    onActiveFocusChanged: {
        if (!activeFocus)
            _private.refusal = "";
        else if (selectAllOnFocus)
            selectAll();
    }
    onTextEdited: {
        if (length === 0)
            _private.refusal = "";
    }
    Keys.onPressed: event => {
        if (readOnly)
            return;
        const refused = event.matches(StandardKey.Paste)
            ? PosControls.refusedPaste(text, selectionStart, selectionEnd, allowNegative)
            : PosControls.refusedTyping(text, selectionStart, selectionEnd, event.text, event.modifiers, allowNegative);
        if (refused.length > 0)
            _private.refusal = refused;
        else if (length > 0 && selectedText.length === length)
            _private.refusal = "";
    }

    // A press gives the keys and selects the whole figure at once, also in the field that has them: the
    // field's own press would place a caret, and only once the button is let go, where the next key would
    // go in beside the figure.
    MouseArea {
        anchors.fill: parent
        enabled: root.selectAllOnFocus
        cursorShape: Qt.IBeamCursor
        onPressed: {
            root.forceActiveFocus(Qt.MouseFocusReason);
            root.selectAll();
        }
    }
    QtObject {
        id: _private

        property string refusal
    }
}
