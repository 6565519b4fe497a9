import QtQuick

/// The picture of a profile without its own: the avatar in a white circle of 48, 5 in from the start.
Item {
    implicitWidth: 53
    implicitHeight: 48

    Rectangle {
        x: 5
        width: 48
        height: 48
        radius: 24
        color: "white"

        Image {
            anchors.fill: parent
            sourceSize: Qt.size(48, 48)
            source: "qrc:/assets/Avatar-2.svg"
            Accessible.ignored: true
        }
    }
}
