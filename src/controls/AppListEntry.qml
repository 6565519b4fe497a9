import QtQuick
import QtQuick.Controls

/// A row of a list or a menu that opens something: it takes focus in the Tab order (list rows do not by
/// default), its text names it, and Space, Enter, Return and the accessibility interface's press action
/// click it.
ItemDelegate {
    id: root

    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.onPressAction: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
}
