import QtQuick
import VexaSell.Widgets

/// An item's picture in a box of the given size: downloaded from its address when there is one and
/// `loads` is set, else (and after a failed download) the package picture.
Item {
    id: root

    property string imageAddress
    property bool loads: true
    property string itemId

    implicitWidth: 60
    implicitHeight: 60

    Component {
        id: packagePicture

        Image {
            objectName: "packagePicture"
            source: "qrc:/assets/package.png"
            fillMode: Image.PreserveAspectFit
            Accessible.ignored: true
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: root.imageAddress.length > 0 && root.loads ? streamed : packagePicture
    }
    Component {
        id: streamed

        ImageFromStreamWidget {
            address: root.imageAddress
            fileName: root.itemId
            placeholder: packagePicture
        }
    }
}
