import QtQuick
import VexaSell.Widgets

/// The loading placeholder of pages, lists and buttons: three bouncing dots in a square of `size` (35),
/// one cycle a second, in the primary colour, or white on coloured buttons (`isWhite`). Screen readers
/// hear a busy indicator.
Item {
    id: root

    property bool isWhite: false
    property real size: 35
    readonly property real dotSize: size / 5

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("loading")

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
                color: root.isWhite ? "white" : AppStyle.primaryColor

                SequentialAnimation on y {
                    loops: Animation.Infinite
                    running: root.visible
                    PauseAnimation { duration: dot.index * 160 }
                    NumberAnimation { from: 0; to: -root.dotSize; duration: 170; easing.type: Easing.OutQuad }
                    NumberAnimation { from: -root.dotSize; to: 0; duration: 170; easing.type: Easing.InQuad }
                    PauseAnimation { duration: 1000 - 340 - dot.index * 160 }
                }
            }
        }
    }
}
