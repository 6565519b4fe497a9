import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The help table of a screen's shortcuts (`rows`, from ShortcutHelp.rowMaps): a bold header row, then each
/// key text as it stands beside its translated action; two columns of 30 % and 70 %, every cell framed. It scrolls by the
/// wheel and by Page Up and Page Down; it takes the focus as it shows, and the arrow keys move through the rows, which screen
/// readers read as "key, action".
ListView {
    id: root

    /// Each row a map of "keyText" and "actionKey".
    required property var rows

    objectName: "shortcutHelpTable"
    clip: true
    model: rows
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    focus: true
    keyNavigationEnabled: true
    highlightFollowsCurrentItem: true
    currentIndex: -1
    Accessible.role: Accessible.Table
    Accessible.name: qsTr("shortcut")
    ScrollBar.vertical: ScrollBar {}

    ScrollKeys {
        view: root
    }

    component Cell: Rectangle {
        property alias text: label.text
        property bool bold: false

        height: parent ? parent.height : 0
        color: "transparent"
        border.color: AppStyle.dividerColor
        border.width: 1

        CustomTableTextWidget {
            id: label

            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            font.bold: parent.bold
            Accessible.ignored: true
        }
    }

    header: Row {
        width: root.width
        height: Math.max(keyHeader.implicitHeight, actionHeader.implicitHeight, 32)

        Cell {
            id: keyHeader

            objectName: "shortcutHelpKeyHeader"
            width: parent.width * 0.3
            bold: true
            text: qsTr("shortcut")
        }
        Cell {
            id: actionHeader

            width: parent.width * 0.7
            bold: true
            text: qsTr("shortcut_action")
        }
    }

    delegate: Row {
        id: row

        required property int index
        required property var modelData
        readonly property string action: qsTr(modelData.actionKey)

        width: root.width
        height: 36
        Accessible.role: Accessible.Row
        Accessible.name: modelData.keyText + ", " + action

        Cell {
            width: parent.width * 0.3
            text: row.modelData.keyText
            color: root.currentIndex === row.index && root.activeFocus ? Qt.lighter(AppStyle.secondaryColor, 1.5) : "transparent"
        }
        Cell {
            width: parent.width * 0.7
            text: row.action
            color: root.currentIndex === row.index && root.activeFocus ? Qt.lighter(AppStyle.secondaryColor, 1.5) : "transparent"
        }
    }
}
