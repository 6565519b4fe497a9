import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The notice that a step needs the server while the sale is offline: a close button at the top end, the
/// no-internet picture and the message; half the window wide. Escape and a tap outside close it too.
AppPopup {
    id: root

    objectName: "noInternetPopup"
    preferredWidth: windowWidth / 2
    message: qsTr("no_internet")

    Item {
        width: root.availableWidth
        height: closeButton.height + picture.height

        AppIconButton {
            id: closeButton

            objectName: "noInternetClose"
            anchors.right: parent.right
            color: AppStyle.accentTextColor
            icon.source: "qrc:/assets/clear.svg"
            text: qsTr("close")
            onClicked: root.close()
        }
        WarningAnimation {
            id: picture

            anchors.top: closeButton.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(root.windowHeight / 3, parent.width)
            source: "qrc:/assets/no_internet_image.svg"
        }
    }
}
