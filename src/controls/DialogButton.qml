import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Widgets

/// A filled button of the alerts (primary colour unless `Material.background` says otherwise), white text.
/// Its text names it; Space, Enter, Return and the accessibility interface's press action click it.
Button {
    id: root

    Material.background: AppStyle.primaryColor
    Material.foreground: "white"
    font.family: AppStyle.fontFamily
    font.bold: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.onPressAction: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
}
