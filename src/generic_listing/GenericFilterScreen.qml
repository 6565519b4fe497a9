pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing

/// A filter form built from its specifications ({"key", "label", "value", "type": "Text" | "Date"}): a bar
/// with the title, a back button in portrait and the filter-off action that empties every field; one text
/// field or date field per key; the validator's refusal under them; and "done". Enter pressed on the form
/// or in a text field (which hands the focus to the form) completes it once released. `accepted(values)` hands the
/// values over; the dialog it sits in (`dialog`, set by Popups) then closes with them. The form itself
/// takes the focus (not a scope: focusing it must not hand the keys on to the last field). Taller than
/// its box (a sheet on a small window), it scrolls, by the keys too, and keeps the focused control in sight.
Item {
    id: root

    property alias filters: form.filters
    /// A function taking the values and answering {isValid, message}.
    property alias validator: form.validator
    /// The dialog it sits in, closed with the values once they are accepted.
    property var dialog
    /// The fields' object names: this, "_" and the key.
    property string fieldPrefix: "filter"
    readonly property alias form: form
    readonly property bool portrait: ContextExtensions.isPortrait

    signal accepted(var values)

    function submit(event: var) {
        form.keyPressed(event.key, event.isAutoRepeat);
        root.forceActiveFocus();
    }

    implicitWidth: 480
    implicitHeight: column.implicitHeight
    // Enter pressed on the form (or in a text field) and released completes it; one taken by a button or
    // a date field is theirs.
    Keys.onPressed: event => event.accepted = form.keyPressed(event.key, event.isAutoRepeat)
    Keys.onReleased: event => event.accepted = form.keyReleased(event.key, event.isAutoRepeat)
    Component.onCompleted: forceActiveFocus()

    GenericFilterScreenState {
        id: form

        onAccepted: values => {
            root.accepted(values);
            if (root.dialog)
                root.dialog.done(values);
        }
    }

    Flickable {
        id: formView

        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // A tap on an empty part of the form gives the focus back to the form.
        TapHandler {
            onTapped: root.forceActiveFocus()
        }
        ScrollKeys {
            view: formView
            target: root
        }
        FocusInSight {
            window: root.Window.window
            view: formView
            content: column
        }

        ColumnLayout {
            id: column

            width: formView.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8

                AppIconButton {
                    objectName: root.fieldPrefix + "Back"
                    visible: root.portrait
                    text: qsTr("back")
                    icon.source: AppDirectionality.isRightToLeft ? "qrc:/assets/arrow_forward.svg" : "qrc:/assets/arrow_back.svg"
                    onClicked: if (root.dialog) root.dialog.done(undefined)
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("filter").toUpperCase()
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    font.family: AppStyle.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                    color: AppStyle.textColor
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                AppIconButton {
                    objectName: root.fieldPrefix + "ClearAll"
                    text: qsTr("clear_filters")
                    icon.source: "qrc:/assets/filter_off_icon.svg"
                    ToolTip.visible: hovered || visualFocus
                    ToolTip.text: text
                    onClicked: form.clearAll()
                }
            }
            Repeater {
                model: form.fields

                // One of the two inputs, as the field's type says.
                delegate: ColumnLayout {
                    id: field

                    required property var modelData
                    readonly property string key: modelData.key

                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16

                    TextField {
                        objectName: root.fieldPrefix + "_" + field.key
                        Layout.fillWidth: true
                        visible: !field.modelData.isDate
                        placeholderText: field.modelData.label
                        text: form.values[field.key] ?? ""
                        horizontalAlignment: Text.AlignLeft
                        selectByMouse: true
                        font.family: AppStyle.fontFamily
                        Accessible.name: field.modelData.label
                        onTextEdited: form.setText(field.key, text)
                        // The release of this Enter reaches the form, which completes.
                        Keys.onReturnPressed: event => root.submit(event)
                        Keys.onEnterPressed: event => root.submit(event)
                    }
                    ListingFilterDateTimePicker {
                        objectName: root.fieldPrefix + "_" + field.key
                        Layout.fillWidth: true
                        visible: field.modelData.isDate
                        dateOnly: true
                        isEnabled: true
                        hint: field.modelData.label
                        // A chosen date keeps saying which one it is ("from", "to").
                        label: form.values[field.key] ? field.modelData.label : ""
                        // Follows the value when it changes from outside (clear all).
                        value: form.values[field.key] ? form.dateOf(field.key) : new Date(NaN)
                        onValueChosen: chosen => form.setDate(field.key, chosen)
                    }
                }
            }
            Label {
                objectName: root.fieldPrefix + "Message"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                visible: text.length > 0
                text: form.validationMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: AppStyle.fontFamily
                font.bold: true
                color: AppStyle.errorColor
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            AppButton2 {
                objectName: root.fieldPrefix + "Done"
                Layout.fillWidth: true
                Layout.margins: 16
                color: AppStyle.primaryColor
                text: qsTr("done")
                onClicked: form.done()
            }
        }
    }
}
