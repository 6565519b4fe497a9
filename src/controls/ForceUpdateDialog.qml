import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The force-update dialog: why this version is refused and, when the server names one, where to get
/// the new version. Tapping outside does not dismiss it.
AppPopup {
    id: root

    required property int dialogId
    required property string message
    property string link

    objectName: "forceUpdateDialog"
    title: qsTr("update_required")
    barrierDismissible: false

    Label {
        objectName: "forceUpdateMessage"
        width: parent.width
        text: root.message
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "forceUpdateOpenLink"
            visible: root.link.length > 0
            text: qsTr("update")
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: Qt.openUrlExternally(root.link)
        }
        Button {
            objectName: "forceUpdateClose"
            text: qsTr("close")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
