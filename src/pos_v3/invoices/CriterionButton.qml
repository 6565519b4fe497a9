import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Widgets
import VexaSell.Invoices

/// The sort or filter button of a search row: its icon drawn red while its criterion is applied, amber
/// otherwise; its text names it. Space, Enter, Return and the accessibility press action click it.
ToolButton {
    id: root

    property bool active: false

    display: AbstractButton.IconOnly
    icon.width: 24
    icon.height: 24
    // The Material style ignores palette colours on tool buttons.
    icon.color: InvoiceViews.criterionButtonColor(root.active)
    Material.foreground: icon.color
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.onPressAction: if (enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    KeyboardFocusRing {
        control: root
        anchors.fill: root
        radius: Math.min(width, height) / 2
        border.color: root.icon.color
    }
}
