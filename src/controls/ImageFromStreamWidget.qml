import QtQuick
import VexaSell.Core
import VexaSell.Widgets

/// A picture downloaded from the server when the view is made (StreamFileController): the loading
/// indicator while it comes, then the picture, or `placeholder` after a failure. An address that does not
/// split on "/" into two parts shows nothing at all.
Item {
    id: root

    property string address
    /// The file name to use when the server names none (the item id).
    property string fileName
    property Component placeholder

    readonly property alias status: picture.status

    StreamFileController {
        id: picture
    }

    Component.onCompleted: {
        if (picture.isPictureAddress(address))
            picture.load(address, fileName);
    }

    CustomLoadingIndicator {
        anchors.centerIn: parent
        visible: picture.status === StreamFileController.Loading
    }
    Image {
        objectName: "streamedPicture"
        anchors.fill: parent
        visible: picture.status === StreamFileController.Success
        source: picture.file
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        Accessible.ignored: true
    }
    Loader {
        objectName: "picturePlaceholder"
        anchors.fill: parent
        active: picture.status === StreamFileController.Error
        sourceComponent: root.placeholder
    }
}
