import QtQuick
import Qt5Compat.GraphicalEffects

/// A picture drawn in one colour (icons of fields, bars and list tiles).
Image {
    id: root

    property color color: "black"
    property real size: 24

    width: size
    height: size
    sourceSize: Qt.size(size, size)
    fillMode: Image.PreserveAspectFit
    Accessible.ignored: true
    layer.enabled: true
    layer.effect: ColorOverlay {
        color: root.color
    }
}
