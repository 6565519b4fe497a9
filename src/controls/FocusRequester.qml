import QtQuick

/// A focus area around a view that takes the keyboard focus when it is first shown (`autofocus`) and
/// whenever it is tapped, so that the keys of a screen reach it (the shortcut tables of the POS screens).
FocusScope {
    id: root

    property bool autofocus: true

    Component.onCompleted: {
        if (autofocus)
            forceActiveFocus();
    }

    TapHandler {
        onTapped: root.forceActiveFocus()
    }
}
