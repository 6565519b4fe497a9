import QtQuick
import VexaSell.Widgets

/// A picture downloaded from the server when the view is made (StreamedImage): the loading
/// indicator while it comes, then the picture, or `placeholder` after a failure. An address that does not
/// split on "/" into two parts shows nothing at all.
Item {
    id: root

    property string address
    /// The file name to use when the server names none (the item id).
    property string fileName
    property Component placeholder

    readonly property alias status: picture.status

    StreamedImage {
        id: picture
    }

    Component.onCompleted: {
        if (picture.isPictureAddress(address))
            picture.load(address, fileName);
    }

    CustomLoadingIndicator {
        anchors.centerIn: parent
        visible: picture.status === StreamedImage.Loading
    }
    Image {
        objectName: "streamedPicture"
        anchors.fill: parent
        visible: picture.status === StreamedImage.Success
        source: picture.file
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        Accessible.ignored: true
    }
    Loader {
        objectName: "picturePlaceholder"
        anchors.fill: parent
        active: picture.status === StreamedImage.Error
        sourceComponent: root.placeholder
    }
}
