pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Invoices

/// The sort chooser of the invoice search: the sorts' titles, one under the other, with the current one
/// selected and holding the focus. Choosing another one hands its index over; the current one or no choice
/// does nothing.
AppPopup {
    id: root

    property var titles: []
    property int currentIndex: 0

    signal chosen(int index)

    objectName: "invoiceSortDialog"
    title: qsTr("sort")
    onOpened: options.itemAt(root.currentIndex)?.forceActiveFocus(Qt.TabFocusReason)

    // As wide as its widest option: the box round it takes its width from it.
    Column {
        Repeater {
            id: options

            model: root.titles

            delegate: AppRadioButton {
                id: option

                required property string modelData
                required property int index

                objectName: "invoiceSort_" + index
                text: modelData
                autoExclusive: false
                checked: index === root.currentIndex
                focusPolicy: Qt.StrongFocus
                Accessible.name: text
                Accessible.onPressAction: if (enabled) option.clicked()
                Keys.onReturnPressed: option.clicked()
                Keys.onEnterPressed: option.clicked()
                onClicked: {
                    // The selection follows the cubit, not the click.
                    checked = Qt.binding(() => index === root.currentIndex);
                    root.close();
                    if (index !== root.currentIndex)
                        root.chosen(index);
                }
            }
        }
    }
}
