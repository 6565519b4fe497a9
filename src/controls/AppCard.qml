import QtQuick
import VexaSell.Widgets

/// A white card (corners rounded 10) with 20 of space around it, 10 inside at its sides and 30 above and
/// below, around the views inside it.
Item {
    id: root

    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width + 2 * 20 + 2 * 10
    implicitHeight: inner.childrenRect.height + 2 * 20 + 2 * 30

    Rectangle {
        anchors.fill: parent
        anchors.margins: 20
        radius: 10
        color: "white"
    }
    Item {
        id: inner

        anchors.fill: parent
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        anchors.topMargin: 50
        anchors.bottomMargin: 50
    }
}
