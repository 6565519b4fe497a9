pragma Singleton
import QtQuick
import VexaSell.Widgets
import VexaSell.App

/// The named routes of the application root; AppRoot decides which screen a route builds.
QtObject {
    /// The screen and its properties for a route name.
    function build(name: string): var {
        const file = AppRoot.buildRoute(name);
        const properties = file === "HomeScreen.qml" ? { sessionManager: AppRoot.posSessionManager } : {};
        return { screen: Qt.resolvedUrl(file), properties: properties };
    }

    /// Pushes the screen of a route.
    function navigate(name: string) {
        const route = build(name);
        return Navigation.normalNavigate(route.screen, route.properties, null);
    }

    /// Replaces every route with the screen of this one.
    function replaceWith(name: string) {
        const route = build(name);
        return Navigation.replaceAll(route.screen, route.properties);
    }

    /// Pushes the log screen; onClosed runs when it is closed.
    function showLogHistory(onClosed: var) {
        return Navigation.normalNavigate(Qt.resolvedUrl("LogHistoryScreen.qml"), {}, onClosed);
    }
}
