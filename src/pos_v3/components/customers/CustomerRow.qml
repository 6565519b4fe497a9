import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// One phone or e-mail row of the customer form: the field (for a phone, the international number field
/// with its country chooser), a send button for a row the server does not have yet, a remove button, and
/// the row's message below.
ColumnLayout {
    id: root

    property string label
    /// A phone row: the number is read in the country `regionCode`, which the user may change.
    property bool phone: false
    property string regionCode
    property string fieldText
    property string fieldError
    property int inputHints: Qt.ImhNone
    property bool sendVisible: false
    property string sendName
    property bool removeVisible: false
    property string removeName
    property bool actionsEnabled: true

    /// The text, and for a phone the country it is read in.
    signal edited(string text, string regionCode)
    signal send
    signal remove

    Layout.fillWidth: true
    spacing: 2

    RowLayout {
        Layout.fillWidth: true

        Loader {
            Layout.fillWidth: true
            sourceComponent: root.phone ? phoneField : textField
        }
        AppFlatButton {
            objectName: "send"
            visible: root.sendVisible
            enabled: root.actionsEnabled
            text: "➤"
            foregroundColor: AppStyle.primaryTextColor
            Accessible.name: root.sendName
            onClicked: root.send()
        }
        AppFlatButton {
            objectName: "remove"
            visible: root.removeVisible
            enabled: root.actionsEnabled
            text: "✕"
            foregroundColor: AppStyle.primaryTextColor
            Accessible.name: root.removeName
            onClicked: root.remove()
        }
    }
    Label {
        Layout.fillWidth: true
        visible: root.fieldError !== ""
        text: root.fieldError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppStyle.errorColor
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Component {
        id: textField

        TextField {
            objectName: "field"
            text: root.fieldText
            placeholderText: root.label
            inputMethodHints: root.inputHints
            horizontalAlignment: Text.AlignLeft
            Accessible.name: root.label
            Accessible.description: root.fieldError
            onTextEdited: root.edited(text, "")
        }
    }
    Component {
        id: phoneField

        POSMobileField {
            id: mobile

            objectName: "field"
            labelText: root.label
            regionCode: root.regionCode
            text: root.fieldText
            numberField.objectName: root.objectName + "Number"
            onRegionCodeChanged: {
                if (mobile.regionCode !== root.regionCode)
                    root.edited(mobile.text, mobile.regionCode);
            }

            Connections {
                target: mobile.numberField

                function onTextEdited() {
                    root.edited(mobile.text, mobile.regionCode);
                }
            }
        }
    }
}
