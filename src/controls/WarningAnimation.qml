import QtQuick

/// The picture of an alert (the warning sign unless told otherwise), growing into place as it appears;
/// decorative.
Image {
    id: root

    width: 60
    height: width
    sourceSize: Qt.size(width, height)
    source: "qrc:/assets/warning_image.svg"
    Accessible.ignored: true

    NumberAnimation on scale {
        from: 0
        to: 1
        duration: 500
        easing.type: Easing.OutBack
    }
}
