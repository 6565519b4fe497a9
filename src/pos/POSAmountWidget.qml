import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The titled amount field of the POS screens: its title above, the amount with its currency, a line,
/// and the message under it. Its field is a `NumberField`: digits and one point (after a minus sign with
/// `allowNegative`), Arabic ones too, selected whole whenever it takes the keys; once typed in it says
/// why a text is refused (a count's field in the words of a count), each edit reports the amount read
/// (`nullValue` for a text that is none), and Enter (the keyboard's Done) writes it with two decimals
/// (`radixCount`; none in a field of counts).
///
///     POSAmountWidget {
///         title: qsTr("amount")
///         currencyText: currency.title
///         text: cubit.amountText
///         onEdited: (value, text) => cubit.enterAmount(text)
///     }
ColumnLayout {
    id: root

    required property string title
    property alias text: field.text
    /// The unit after the amount (a currency, "invoice").
    property string currencyText
    /// Shown, not typed in: the amount reads as a value, not as a greyed-out control.
    property bool readOnly: false
    property bool allowNegative: false
    /// The decimals Enter writes: 2 for money, 0 for a count, whose Enter keeps it a whole number.
    property int radixCount: 2
    /// What an edit reports for a text that is no amount.
    property real nullValue: 0
    /// The message for a text that is no amount ("invalid_amount" when empty).
    property string validationMessage
    /// The message for an emptied field, when it says more than `validationMessage`.
    property string emptyMessage
    /// A refusal the owner knows of (an amount above its limit), shown in place of the field's own.
    property string invalidText
    property bool selectAllOnFocus: true
    property alias field: field
    /// The message under the field, "" while there is none; a count's speaks of a count.
    readonly property string message: invalidText.length > 0 ? invalidText
        : !_private.edited ? ""
        : radixCount === 0 ? PosControls.countError(field.text, validationMessage)
        : PosControls.amountError(field.text, allowNegative, validationMessage, emptyMessage)

    /// The user changed the text; also after Enter rewrote it.
    signal edited(real value, string text)

    spacing: 2
    // The focus given to the control goes on to its field.
    onActiveFocusChanged: {
        if (activeFocus)
            field.forceActiveFocus();
    }

    QtObject {
        id: _private

        property bool edited: false
    }

    Label {
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.bold: true
        color: AppStyle.dimmedTextColor
        horizontalAlignment: Text.AlignLeft
        // One line: a title that wrapped would change the control's height while a surrounding layout
        // places it, which leaves a nested layout unarranged.
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    RowLayout {
        Layout.fillWidth: true

        NumberField {
            id: field

            objectName: root.objectName.length > 0 ? root.objectName + "Input" : ""
            Layout.fillWidth: true
            readOnly: root.readOnly
            enabled: !root.readOnly
            // A read-only amount is read, not greyed out as a disabled control.
            color: AppStyle.textColor
            allowNegative: root.allowNegative
            selectAllOnFocus: root.selectAllOnFocus
            Accessible.name: root.title
            Accessible.description: refusal.length > 0 ? refusal : root.message
            onTextEdited: {
                _private.edited = true;
                root.edited(PosControls.reportedAmount(text, root.nullValue), text);
            }
            onAccepted: {
                const written = PosControls.submittedAmountText(text, root.nullValue, root.radixCount);
                if (written === text)
                    return;
                // The owner that binds the text takes the written amount through its binding, which an
                // assignment here would break.
                root.edited(PosControls.reportedAmount(written, root.nullValue), written);
                if (text !== written)
                    text = written;
            }
        }
        Label {
            visible: root.currencyText.length > 0
            text: root.currencyText
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
    }
    Label {
        Layout.fillWidth: true
        objectName: root.objectName + "Error"
        visible: text.length > 0
        text: root.message
        textFormat: Text.PlainText
        color: AppStyle.errorColor
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }
}
