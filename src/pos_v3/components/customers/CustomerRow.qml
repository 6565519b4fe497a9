import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// One phone or e-mail row of the customer form: the field, a send button for a row the server does not
/// have yet, a remove button, and the row's message below.
ColumnLayout {
    id: root

    property string label
    property string prefix
    property string fieldText
    property string fieldError
    property int inputHints: Qt.ImhNone
    property bool sendVisible: false
    property string sendName
    property bool removeVisible: false
    property string removeName
    property bool actionsEnabled: true

    signal edited(string text)
    signal send
    signal remove

    Layout.fillWidth: true
    spacing: 2

    RowLayout {
        Layout.fillWidth: true

        Label {
            visible: root.prefix !== ""
            text: root.prefix
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        TextField {
            objectName: "field"
            Layout.fillWidth: true
            text: root.fieldText
            placeholderText: root.label
            inputMethodHints: root.inputHints
            horizontalAlignment: Text.AlignLeft
            Accessible.name: root.prefix === "" ? root.label : root.label + " " + root.prefix
            Accessible.description: root.fieldError
            onTextEdited: root.edited(text)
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
}
