import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Widgets

/// A round icon button tinted with `color`, named by its action (`text`, which it does not draw). It takes
/// focus in the Tab order; Space, Enter, Return and the accessibility interface's press action click it.
ToolButton {
    id: root

    property color color: "#22242A"

    display: AbstractButton.IconOnly
    icon.width: 24
    icon.height: 24
    // The Material style ignores palette colours on tool buttons.
    icon.color: root.color
    Material.foreground: root.color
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
