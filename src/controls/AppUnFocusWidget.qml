import QtQuick

/// Wraps a page: a tap that no control takes clears the keyboard focus (and so closes the on-screen
/// keyboard); a tap on a control still reaches the control.
FocusScope {
    id: root

    TapHandler {
        onTapped: root.Window.activeFocusItem && (root.Window.activeFocusItem.focus = false)
    }
}
