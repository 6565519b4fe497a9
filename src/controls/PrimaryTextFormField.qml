import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Widgets

/// The client's text field, in one of three decorations:
/// - `PrimaryTextFormField.UnderLine` (the default; the customer forms): the hint as a dark bold label above
///   the text (followed by " *" when `isMandatory`, after `labelLeading` when given), light grey underline,
///   primary while focused, red after a failed validation, dark grey and thicker while disabled;
/// - `PrimaryTextFormField.UnderLinePrimary` (type-ahead pickers): a grey bold 12-point label, pale primary
///   underline, `suffix` at the end;
/// - `PrimaryTextFormField.EditText` (sign-in, see AppTextFormField): the hint inside the field, pale
///   primary, small and red while `hasError`; a failed validation shows only as a red underline.
///
///     PrimaryTextFormField {
///         hint: qsTr("city")
///         isMandatory: true
///         validation: text => text.trim().length > 0 ? "" : qsTr("enter_required_fields")
///         autoValidate: true
///         nextField: buildingField
///     }
///
/// `validation` answers the message of a failed check (empty when valid); `validate()` runs it, and
/// `autoValidate` runs it after every edit. Screen readers name the field by its hint and read the message
/// as its description. Enter moves the focus to `nextField` (or drops it), then `submitted()`. A secret
/// field carries Qt.ImhSensitiveData, so that screen readers get only its mask.
TextField {
    id: root

    enum Decoration {
        UnderLine,
        UnderLinePrimary,
        EditText
    }

    property int decoration: PrimaryTextFormField.UnderLine
    /// The label (or, with EditText, the hint inside the field); also the field's accessible name.
    property string hint
    property bool isMandatory: false
    /// A view before the label text (an icon); the label is then dark bold 12 points.
    property Item labelLeading
    /// The label's size with UnderLine.
    property int labelFontSize: 16
    /// A view at the end of the field.
    property Item suffix
    /// The caller's wrong-field mark (EditText: a small red hint).
    property bool hasError: false
    /// function(text) → the message of a failed check, or an empty text.
    property var validation: null
    property bool autoValidate: false
    property Item nextField
    /// Enter moves the focus to the next field, or drops it when none is given; false keeps it here.
    property bool submitMovesFocus: true
    /// The underline while the field is enabled, unfocused and valid.
    property color lineColor: decoration === PrimaryTextFormField.EditText
                              ? Qt.rgba(AppStyle.palePrimaryColor.r, AppStyle.palePrimaryColor.g, AppStyle.palePrimaryColor.b, 0.45)
                              : decoration === PrimaryTextFormField.UnderLinePrimary ? AppStyle.palePrimaryColor
                                                                                      : AppStyle.fieldLineColor
    /// The user has changed the text.
    readonly property bool edited: _private.edited
    /// The message of the last failed validation; empty while valid.
    readonly property string validationError: _private.validationError
    readonly property bool showsCounter: maximumLength < 32767 && decoration !== PrimaryTextFormField.EditText

    signal submitted()

    /// Runs the validation; true when the text is valid.
    function validate(): bool {
        _private.validationError = validation ? (validation(text) || "") : "";
        return _private.validationError.length === 0;
    }

    readonly property bool _mirrored: AppDirectionality.isRightToLeft
    readonly property bool _labelAbove: decoration !== PrimaryTextFormField.EditText
    readonly property real _suffixRoom: suffix ? suffix.width + 4 : 0

    leftPadding: _mirrored ? _suffixRoom : 0
    rightPadding: _mirrored ? 0 : _suffixRoom
    readonly property real _messageRoom: messageLabel.visible || counterLabel.visible ? messageRow.height + 2 : 0

    // Inside the field (EditText) the text sits in the middle; the Material style pads unevenly.
    topPadding: _labelAbove ? labelRow.height + 6 : 0
    bottomPadding: _labelAbove ? 8 + _messageRoom : 0
    verticalAlignment: TextInput.AlignVCenter
    horizontalAlignment: TextInput.AlignLeft
    font.family: AppStyle.fontFamily
    font.pixelSize: 14
    font.weight: Font.Medium
    color: enabled ? AppStyle.textColor : AppStyle.disabledColor
    Material.accent: AppStyle.primaryColor
    // The hint is drawn above or inside the field by the decoration; the field's own placeholder is kept
    // (unseen) because screen readers may know a secret field by it alone.
    placeholderText: hint
    placeholderTextColor: "transparent"
    Accessible.name: hint
    Accessible.description: validationError
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    onTextEdited: {
        _private.edited = true;
        if (autoValidate)
            validate();
    }
    // Also after the bindings that follow the text, which may come after textEdited.
    onTextChanged: {
        if (autoValidate && _private.edited)
            validate();
    }
    Keys.onReturnPressed: event => _private.submit(event)
    Keys.onEnterPressed: event => _private.submit(event)

    background: Item {
        implicitWidth: 200
        implicitHeight: root._labelAbove ? 56 : 48

        Row {
            id: labelRow

            anchors.left: parent.left
            anchors.right: parent.right
            visible: root._labelAbove
            height: root._labelAbove ? Math.max(labelText.implicitHeight, root.labelLeading ? root.labelLeading.height : 0) : 0
            spacing: root.labelLeading ? 12 : 0

            Item {
                width: root.labelLeading ? root.labelLeading.width : 0
                height: parent.height
                children: root.labelLeading ? [root.labelLeading] : []
            }
            Label {
                id: labelText

                anchors.verticalCenter: parent.verticalCenter
                width: labelRow.width - (root.labelLeading ? root.labelLeading.width + 12 : 0)
                text: root.hint + (root.isMandatory && !root.labelLeading ? " *" : "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.family: AppStyle.fontFamily
                font.bold: true
                font.pixelSize: root.decoration === PrimaryTextFormField.UnderLinePrimary || root.labelLeading
                                ? 12 : root.labelFontSize
                color: root.decoration === PrimaryTextFormField.UnderLinePrimary ? AppStyle.greyColor : AppStyle.textColor
                Accessible.ignored: true
            }
        }

        // The hint inside the field (EditText).
        Label {
            x: root.leftPadding
            width: parent.width - root.leftPadding - root.rightPadding
            y: root.topPadding
            height: parent.height - root.topPadding - root.bottomPadding
            visible: !root._labelAbove && root.length === 0 && root.preeditText.length === 0
            text: root.hint
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            font.family: AppStyle.fontFamily
            font.pixelSize: root.hasError ? 10 : 14
            color: root.hasError ? AppStyle.errorColor : AppStyle.hintTextColor
            Accessible.ignored: true
        }

        Rectangle {
            id: underline

            readonly property bool failed: root.validationError.length > 0

            anchors.left: parent.left
            anchors.right: parent.right
            y: parent.height - root._messageRoom - height
            height: !root.enabled ? 2 : failed && !root.activeFocus ? 1.5 : root.activeFocus ? 2 : 1
            color: {
                if (!root.enabled)
                    return AppStyle.disabledFieldLineColor;
                if (root.activeFocus)
                    return AppStyle.primaryColor;
                return failed ? AppStyle.errorColor : root.lineColor;
            }
        }

        // The validation message (not with EditText) and the counter of a limited field.
        Item {
            id: messageRow

            anchors.left: parent.left
            anchors.right: parent.right
            y: parent.height - height
            height: Math.max(messageLabel.implicitHeight, counterLabel.implicitHeight)

            Label {
                id: messageLabel

                anchors.left: parent.left
                anchors.right: counterLabel.left
                visible: root._labelAbove && root.validationError.length > 0
                text: root.validationError
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.family: AppStyle.fontFamily
                font.pixelSize: 12
                color: AppStyle.errorColor
                Accessible.ignored: true
            }
            Label {
                id: counterLabel

                anchors.right: parent.right
                visible: root.showsCounter
                width: visible ? implicitWidth : 0
                text: root.length + "/" + root.maximumLength
                font.family: AppStyle.fontFamily
                font.pixelSize: 14
                color: AppStyle.textColor
                Accessible.ignored: true
            }
        }
    }

    // Above the field's own text area, so that it takes its own clicks.
    Item {
        id: suffixSlot

        anchors.right: parent.right
        y: root.topPadding
        width: root.suffix ? root.suffix.width : 0
        height: root.height - root.topPadding - root.bottomPadding
        children: root.suffix ? [root.suffix] : []
    }

    Binding {
        target: root.suffix
        property: "y"
        value: root.suffix ? (suffixSlot.height - root.suffix.height) / 2 : 0
        when: root.suffix !== null
    }

    QtObject {
        id: _private

        property string validationError
        property bool edited: false

        function submit(event: KeyEvent) {
            event.accepted = true;
            if (root.submitMovesFocus) {
                if (root.nextField)
                    root.nextField.forceActiveFocus(Qt.TabFocusReason);
                else
                    root.focus = false;
            }
            root.submitted();
        }
    }
}
