import QtQuick
import Qt5Compat.GraphicalEffects

/// The part of `backdrop` under `area` (in the backdrop's coordinates), blurred: the frosted ground of a
/// notification. In a file of its own so that the effects module loads with the first notification.
Item {
    id: root

    property Item backdrop
    property rect area

    ShaderEffectSource {
        id: behind

        anchors.fill: parent
        visible: false
        sourceItem: root.backdrop
        sourceRect: root.area
    }
    FastBlur {
        anchors.fill: parent
        source: behind
        radius: 32
    }
}
