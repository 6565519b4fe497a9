import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// A white card with an optional title above its content (a column). Dimmed, it shows at half opacity
/// and takes no input and no focus.
Pane {
    id: root

    property string title
    property bool dimmed: false
    default property alias content: column.data

    enabled: !dimmed
    opacity: dimmed ? 0.5 : 1
    padding: 12
    background: Rectangle {
        color: "white"
        radius: 8
        border.color: AppStyle.dividerColor
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        Label {
            visible: root.title.length > 0
            text: root.title
            textFormat: Text.PlainText
            font.family: AppStyle.fontFamily
            font.weight: Font.DemiBold
            color: AppStyle.textColor
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
}
