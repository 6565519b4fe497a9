import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A radio button whose keyboard focus shows as a ring round its mark, where the Material style's own is a
/// faint shade.
RadioButton {
    id: root

    KeyboardFocusRing {
        control: root
        anchors.fill: root.indicator
        anchors.margins: -4
        radius: width / 2
    }
}
