import QtQuick
import QtQuick.Controls
import Qt.labs.lottieqt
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
            color: AppStyle.secondaryColor
            icon.source: "qrc:/assets/clear.svg"
            text: qsTr("close")
            onClicked: root.close()
        }
        LottieAnimation {
            id: picture

            anchors.top: closeButton.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: height
            height: root.windowHeight / 3
            source: "qrc:/assets/no_internet_image.json"
            autoPlay: true
            loops: 1
            Accessible.ignored: true
        }
    }
}
