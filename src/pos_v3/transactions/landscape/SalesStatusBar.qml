import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The portrait sales screen's status bar: green online, red offline, with the device's name and the
/// sales still to be sent (a double tick when none waits).
Rectangle {
    id: root

    required property SalesScreenController sales

    objectName: "salesStatusBar"
    implicitHeight: 24
    color: root.sales.online ? "#48A53A" : "#F31717"
    Accessible.role: Accessible.StatusBar
    Accessible.name: [onlineText.text, deviceText.text, syncText.Accessible.name].filter(text => text.length > 0).join(", ")

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true

        Label {
            id: onlineText

            objectName: "statusBarOnline"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: (root.sales.online ? qsTr("online") : qsTr("offline")).toUpperCase()
            color: "white"
            font.bold: true
            font.pixelSize: 12
        }
        Label {
            id: deviceText

            objectName: "statusBarDevice"
            visible: text.length > 0
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.sales.deviceName
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 12
        }
        Label {
            id: syncText

            objectName: "statusBarSync"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.sales.unsyncedCount > 0 ? qsTr("unsynced") + ": " + root.sales.unsyncedCount : "\u2713\u2713"
            color: "white"
            font.bold: true
            font.pixelSize: 12
            Accessible.name: root.sales.unsyncedCount > 0 ? text : qsTr("synced")
        }
    }
}
