import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The heading of a row list of the customer form (phones, e-mails, addresses) with its add button.
RowLayout {
    id: root

    required property string label
    required property string addName
    property bool addEnabled: true

    signal add

    function focusAdd() {
        addButton.forceActiveFocus(Qt.TabFocusReason);
    }

    Layout.fillWidth: true

    Label {
        Layout.fillWidth: true
        text: root.label
        font.family: AppStyle.fontFamily
        font.bold: true
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    AppFlatButton {
        id: addButton

        objectName: "add_" + root.label
        text: "+"
        font.pixelSize: 20
        enabled: root.addEnabled
        foregroundColor: enabled ? AppStyle.primaryTextColor : AppStyle.dimmedTextColor
        Accessible.name: root.addName
        onClicked: root.add()
    }
}
