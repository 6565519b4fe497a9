import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Widgets

/// A button of the application bar: an icon (or, without one, its text) in the bar's icon colour. Its
/// text names the action: screen readers read it, the icon stands for it. It takes the focus in the Tab
/// order, and Space, Enter, Return and the accessibility interface's press action click it.
ToolButton {
    id: root

    property color color: AppStyle.textColor

    display: icon.source.toString().length > 0 ? AbstractButton.IconOnly : AbstractButton.TextOnly
    icon.width: 24
    icon.height: 24
    // The Material style colours tool buttons after the bar's theme and ignores palette colours.
    Material.foreground: color
    icon.color: color
    font.family: AppStyle.fontFamily
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    // Qt hands the press action to a disabled item too.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    KeyboardFocusRing {
        control: root
        anchors.fill: root
        radius: Math.min(width, height) / 2
        border.color: root.color
    }
}
