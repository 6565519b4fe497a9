pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The lines of a material request: number, item, quantity and, where shown, the picking location, whose
/// cell asks for the line's locations (`locationRequested`), whether the lines may change or not. While
/// `editable` each line offers + and − (with `stepButtons`) and removal, and a press (or Alt+T) opens
/// its editor. Plus and minus keys step the focused line, Delete removes it.
ListView {
    id: root

    property bool editable: false
    property bool stepButtons: true
    property bool showLocations: false

    signal selected(int row)
    signal increased(int row)
    signal decreased(int row)
    signal removed(int row)
    signal locationRequested(int row)

    objectName: "materialRequestLines"
    implicitHeight: contentHeight
    clip: true
    spacing: 4
    interactive: false
    keyNavigationEnabled: true
    activeFocusOnTab: count > 0
    Accessible.role: Accessible.List
    Accessible.name: qsTr("cart")
    onActiveFocusChanged: {
        if (activeFocus && currentItem)
            currentItem.forceActiveFocus();
    }

    delegate: ItemDelegate {
        id: line

        required property int index
        required property int number
        required property string itemCode
        required property string title
        required property string quantityText
        required property string pickingLocation

        objectName: "materialRequestLine" + index
        width: ListView.view.width
        focusPolicy: Qt.StrongFocus
        padding: 8
        Accessible.role: Accessible.ListItem
        Accessible.name: [number, itemCode, title, qsTr("quantity"), quantityText].join(" ")
        Accessible.onPressAction: if (enabled) root.editable && root.selected(index)
        onClicked: root.editable && root.selected(index)
        Keys.onPressed: event => {
            if (!root.editable)
                return;
            if (event.key === Qt.Key_T && (event.modifiers & Qt.AltModifier)) {
                root.selected(index);
            } else if (event.key === Qt.Key_Plus) {
                root.increased(index);
            } else if (event.key === Qt.Key_Minus) {
                root.decreased(index);
            } else if (event.key === Qt.Key_Delete) {
                root.removed(index);
            } else {
                return;
            }
            event.accepted = true;
        }
        Keys.onReturnPressed: root.editable && root.selected(index)
        Keys.onEnterPressed: root.editable && root.selected(index)

        background: Rectangle {
            radius: 8
            color: "white"
            border.width: line.visualFocus ? 2 : 0
            border.color: AppStyle.primaryColor
        }
        contentItem: RowLayout {
            spacing: 8

            Label {
                objectName: "materialRequestLineNumber" + line.index
                text: line.number
                color: AppStyle.dimmedTextColor
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: line.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.bold: true
                    horizontalAlignment: Text.AlignLeft
                    Accessible.ignored: true
                }
                Label {
                    Layout.fillWidth: true
                    text: line.itemCode
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppStyle.dimmedTextColor
                    horizontalAlignment: Text.AlignLeft
                    Accessible.ignored: true
                }
            }
            AppFlatButton {
                objectName: "materialRequestLineDecrease" + line.index
                visible: root.editable && root.stepButtons
                text: "\u2212"
                Accessible.name: qsTr("decrease_quantity")
                onClicked: root.decreased(line.index)
            }
            Label {
                objectName: "materialRequestLineQuantity" + line.index
                text: line.quantityText
                font.bold: true
                Accessible.ignored: true
            }
            AppFlatButton {
                objectName: "materialRequestLineIncrease" + line.index
                visible: root.editable && root.stepButtons
                text: "+"
                Accessible.name: qsTr("increase_quantity")
                onClicked: root.increased(line.index)
            }
            AppFlatButton {
                objectName: "materialRequestLineLocation" + line.index
                visible: root.showLocations
                text: line.pickingLocation.length > 0 ? line.pickingLocation : qsTr("picking_location")
                Accessible.name: qsTr("picking_location") + " " + line.pickingLocation
                onClicked: root.locationRequested(line.index)
            }
            AppFlatButton {
                objectName: "materialRequestLineRemove" + line.index
                visible: root.editable
                text: "\u{1F5D1}"
                Accessible.name: qsTr("remove_item")
                onClicked: root.removed(line.index)
            }
        }
    }
}
