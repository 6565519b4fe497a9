import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A person row of the listing chooser: a round avatar with the name's initials (none without a name) and
/// the name in bold, white on amber when it is the person chosen before. A tap (Enter, Space, the press
/// action) reports `tapped`.
CustomListTile {
    id: root

    property bool isSelected: false
    property string name

    tappable: true
    // The row itself takes the focus when it becomes the list's current one.
    focus: true
    selected: isSelected
    selectedTileColor: "#F9AD42"
    Accessible.name: name
    leading: Rectangle {
        visible: root.name.length > 0
        width: 40
        height: 40
        radius: 20
        color: "#FDE7C6"

        Label {
            anchors.centerIn: parent
            text: StringExtensions.getInitials(root.name)
            textFormat: Text.PlainText
            font.family: AppStyle.fontFamily
            font.bold: true
            color: AppStyle.textColor
            Accessible.ignored: true
        }
    }
    titleItem: Label {
        text: root.name
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        font.family: AppStyle.fontFamily
        font.bold: true
        color: root.isSelected ? "white" : AppStyle.textColor
        Accessible.ignored: true
    }
}
