import QtQuick
import Qt.labs.lottieqt

/// The warning sign of the alerts, played once as it appears; decorative.
LottieAnimation {
    implicitWidth: 60
    implicitHeight: 60
    width: implicitWidth
    height: implicitHeight
    source: "qrc:/assets/warning_image.json"
    autoPlay: true
    loops: 1
    Accessible.ignored: true
}
