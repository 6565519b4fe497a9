import QtQuick
import VexaSell.Widgets

/// The decorative primary-coloured background of the sign-in screen.
Rectangle {
    color: AppStyle.primaryColor
    clip: true

    Rectangle {
        x: parent.width - width * 0.6
        y: -height * 0.45
        width: 320
        height: 320
        radius: 160
        color: AppStyle.primaryContainerColor
        opacity: 0.45
    }
    Rectangle {
        x: -width * 0.4
        y: 120
        width: 220
        height: 220
        radius: 110
        color: AppStyle.secondaryColor
        opacity: 0.25
    }
}
