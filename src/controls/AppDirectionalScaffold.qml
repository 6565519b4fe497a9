import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The page frame of most screens, laid out in the selected language's direction. Its title names the
/// screen for screen readers. A tap on the body outside a field clears the focus.
Page {
    id: root

    property alias drawer: drawerLoader.sourceComponent

    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true
    font.family: AppStyle.fontFamily
    Accessible.name: title

    background: Rectangle {
        color: AppStyle.backgroundColor
        TapHandler {
            onTapped: root.forceActiveFocus()
        }
    }

    Loader {
        id: drawerLoader
    }
}
