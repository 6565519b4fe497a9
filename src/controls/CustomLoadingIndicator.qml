import QtQuick
import VexaSell.Widgets

/// Three bouncing dots, centred; white on dark backgrounds.
Item {
    id: root

    property bool white: false
    property bool small: false
    readonly property real dotSize: small ? 8 : 14

    implicitWidth: dotSize * 5
    implicitHeight: dotSize * 3

    Row {
        anchors.centerIn: parent
        spacing: root.dotSize / 2

        Repeater {
            model: 3
            delegate: Rectangle {
                id: dot

                required property int index

                width: root.dotSize
                height: root.dotSize
                radius: root.dotSize / 2
                color: root.white ? "white" : AppStyle.primaryColor

                SequentialAnimation on y {
                    loops: Animation.Infinite
                    PauseAnimation { duration: dot.index * 120 }
                    NumberAnimation { from: 0; to: -root.dotSize; duration: 300; easing.type: Easing.OutQuad }
                    NumberAnimation { from: -root.dotSize; to: 0; duration: 300; easing.type: Easing.InQuad }
                    PauseAnimation { duration: (2 - dot.index) * 120 }
                }
            }
        }
    }
}
