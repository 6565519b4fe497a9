import QtQuick
import VexaSell.Widgets

/// The decorative background of the sign-in screen: the primary colour with three translucent shapes.
Rectangle {
    id: root

    color: AppStyle.primaryColor

    Image {
        x: 175
        width: Math.max(0, root.width - 175 - 11)
        height: 120
        opacity: 0.5
        source: "qrc:/assets/top_rectangle.svg"
        sourceSize: Qt.size(width, height)
        fillMode: Image.Stretch
        Accessible.ignored: true
    }
    // Only this shape runs past the edge. Clipping it alone, rather than the whole background, keeps
    // the renderer from preparing a clipped variant of every way the screen draws.
    Item {
        x: 244
        y: 66
        width: Math.max(0, root.width - 244)
        height: 220
        clip: true

        Rectangle {
            width: parent.width + 11
            height: parent.height
            radius: 40
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#33FFFFFF" }
                GradientStop { position: 0.8; color: "#1A9E9E9E" }
            }

            StretchedRoundedShape {
                anchors.fill: parent
                shapeWidth: 160
                shapeRadius: 40
                color: Qt.rgba(1, 1, 1, 0.18)
            }
        }
    }
    StretchedRoundedShape {
        x: 48
        y: 156
        width: Math.max(0, root.width - 48 - 208)
        height: 140
        shapeWidth: 140
        shapeRadius: 36
        color: Qt.rgba(1, 1, 1, 0.12)
    }

    /// A rounded rectangle drawn `shapeWidth` wide and stretched across the item's width, its corners
    /// stretched with it: drawn, not painted into a picture of the window's width and kept as a texture.
    component StretchedRoundedShape: Item {
        id: shape

        property real shapeWidth
        property alias shapeRadius: face.radius
        property alias color: face.color

        Rectangle {
            id: face

            width: shape.shapeWidth
            height: shape.height
            antialiasing: true
            transform: Scale {
                xScale: shape.width / shape.shapeWidth
            }
        }
    }
}
