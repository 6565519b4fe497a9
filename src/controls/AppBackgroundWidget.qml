import QtQuick
import VexaSell.Widgets

/// The decorative background of the sign-in screen: the primary colour with three translucent shapes.
Rectangle {
    id: root

    color: AppStyle.primaryColor
    clip: true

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
    Rectangle {
        x: 244
        y: 66
        width: Math.max(0, root.width - 244 + 11)
        height: 220
        radius: 40
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#33FFFFFF" }
            GradientStop { position: 0.8; color: "#1A9E9E9E" }
        }

        Image {
            anchors.fill: parent
            source: "qrc:/assets/right_rectangle.svg"
            sourceSize: Qt.size(width, height)
            fillMode: Image.Stretch
            Accessible.ignored: true
        }
    }
    Image {
        x: 48
        y: 156
        width: Math.max(0, root.width - 48 - 208)
        height: 140
        source: "qrc:/assets/left_rectangle.svg"
        sourceSize: Qt.size(width, height)
        fillMode: Image.Stretch
        Accessible.ignored: true
    }
}
