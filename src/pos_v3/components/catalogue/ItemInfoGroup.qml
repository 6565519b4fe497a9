import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import VexaSell.Widgets

/// A raised card of rows under a bold title; the rows are its children, 16 apart.
Pane {
    id: root

    property string title
    default property alias rows: column.data

    Material.elevation: 2
    Material.background: "white"
    padding: 12
    topPadding: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    contentItem: ColumnLayout {
        id: column

        spacing: 16

        Label {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 16
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
}
