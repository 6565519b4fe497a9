import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Widgets

/// A small action of the catalogue drawn as a glyph and named, for screen readers and as its tool tip,
/// by its action (`actionName`). Space, Enter, Return and the press action run it.
ToolButton {
    id: root

    property string glyph
    property string actionName
    property color color: AppStyle.primaryColor

    implicitWidth: 36
    implicitHeight: 36
    padding: 0
    text: glyph
    font.pixelSize: 18
    focusPolicy: Qt.TabFocus
    Material.foreground: root.color
    Accessible.name: actionName
    Accessible.onPressAction: if (enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    ToolTip.text: actionName
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 500

    KeyboardFocusRing {
        control: root
        anchors.fill: root
        radius: Math.min(width, height) / 2
        border.color: root.color
    }
}
