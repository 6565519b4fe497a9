pragma Singleton
import QtQuick
import VexaSell.Widgets

/// The screens of the application root.
QtObject {
    function firstScreen(): url {
        return Qt.resolvedUrl("UnderConstructionScreen.qml");
    }

    /// Pushes the log screen; onClosed runs when it is closed.
    function showLogHistory(onClosed: var) {
        return Navigation.normalNavigate(Qt.resolvedUrl("LogHistoryScreen.qml"), {}, onClosed);
    }
}
