import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The warehouse field of the filter and the new request: a warehouse badge and a type-ahead field over
/// the warehouse names. A choice reports the name (`chosen`); a report of none is left out; typing reports
/// the text (`edited`). The clear icon shows while `canClear` and reports `cleared`. The field follows
/// `storedText` when it changes.
Pane {
    id: root

    property var names: []
    property string storedText
    property bool canClear: false
    readonly property alias field: field

    signal chosen(string name)
    signal edited(string text)
    signal cleared()

    padding: 4
    onStoredTextChanged: field.text = storedText
    Component.onCompleted: field.text = storedText

    background: Rectangle {
        radius: 10
        color: "white"
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Label {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            text: "\u{1F3ED}"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            background: Rectangle {
                radius: 14
                color: Qt.rgba(AppStyle.primaryColor.r, AppStyle.primaryColor.g, AppStyle.primaryColor.b, 0.1)
            }
            Accessible.ignored: true
        }
        AutoCompleteTextFormField {
            id: field

            objectName: "warehouseField"
            Layout.fillWidth: true
            hint: qsTr("select_warehouse")
            options: root.names
            onTextEdited: root.edited(text)
            onOptionChosen: index => {
                if (index >= 0)
                    root.chosen(root.names[index]);
            }
        }
        AppFlatButton {
            objectName: "warehouseClear"
            visible: root.canClear
            text: "\u00d7"
            Accessible.name: qsTr("clear_warehouse")
            onClicked: root.cleared()
        }
    }
}
