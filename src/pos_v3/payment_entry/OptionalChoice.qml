import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// A choice that may stay empty: the options ({"id", "title"}), or a text saying there are none;
/// "clear" drops the choice.
ColumnLayout {
    id: root

    required property string titleKey
    required property string emptyKey
    required property var options
    required property string selectedId

    signal chosen(string id)

    Layout.fillWidth: true
    Layout.preferredWidth: 1

    FieldTitle {
        text: qsTr(root.titleKey)
    }
    Label {
        visible: root.options.length === 0
        text: qsTr(root.emptyKey)
        textFormat: Text.PlainText
        font.family: AppStyle.fontFamily
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    RowLayout {
        Layout.fillWidth: true
        visible: root.options.length > 0

        ComboBox {
            objectName: root.objectName + "Choice"
            Layout.fillWidth: true
            model: root.options
            textRole: "title"
            valueRole: "id"
            currentIndex: count > 0 ? indexOfValue(root.selectedId) : -1
            displayText: currentIndex < 0 ? qsTr(root.titleKey) : currentText
            font.family: AppStyle.fontFamily
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTr(root.titleKey) + ": " + displayText
            onActivated: root.chosen(currentValue)
        }
        AppFlatButton {
            objectName: root.objectName + "Clear"
            visible: root.selectedId.length > 0
            text: qsTr("clear")
            onClicked: root.chosen("")
        }
    }
}
