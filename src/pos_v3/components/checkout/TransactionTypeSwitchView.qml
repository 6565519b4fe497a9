import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos

/// How the order is to be paid: a box with the chosen kind (or "transaction_type") that opens a menu of
/// the kinds, each a check box. A disabled box is dimmed and opens nothing.
AppFlatButton {
    id: root

    required property TransactionTypeSwitch typeSwitch

    objectName: "transactionTypeSwitch"
    enabled: !root.typeSwitch.disabled
    opacity: enabled ? 1 : 0.5
    text: qsTr(root.typeSwitch.titleKey) + " \u25be"
    Accessible.name: qsTr("transaction_type") + ": " + qsTr(root.typeSwitch.titleKey)
    onClicked: menu.open()

    Menu {
        id: menu

        objectName: "transactionTypeMenu"
        y: root.height
        width: Math.min(Math.max(root.width, 200), (Window.width > 32 ? Window.width - 32 : 200))
        height: Math.min(implicitHeight, 200)

        Repeater {
            model: root.typeSwitch.entryKeys

            delegate: CheckBox {
                required property string modelData
                required property int index

                objectName: "transactionType_" + index
                width: menu.width
                text: qsTr(modelData)
                checked: root.typeSwitch.checkedIndex === index
                Accessible.name: text
                Keys.onReturnPressed: toggle()
                Keys.onEnterPressed: toggle()
                // The holder decides: a refused choice leaves the check as it was.
                onToggled: {
                    root.typeSwitch.toggle(index);
                    checked = Qt.binding(() => root.typeSwitch.checkedIndex === index);
                    menu.close();
                }
            }
        }
    }
}
