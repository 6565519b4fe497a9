import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

/// A button of the application bar: a white icon (or, without one, white text) on the primary colour.
/// Its text names the action: screen readers read it, the icon stands for it. Space, Enter, Return and
/// the accessibility interface's press action click it.
ToolButton {
    id: root

    display: icon.source.toString().length > 0 ? AbstractButton.IconOnly : AbstractButton.TextOnly
    icon.width: 24
    icon.height: 24
    // The Material style colours tool buttons after the bar's theme and ignores palette colours.
    Material.foreground: "white"
    icon.color: "white"
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.onPressAction: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
}
