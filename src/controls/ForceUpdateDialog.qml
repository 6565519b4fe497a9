import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets

/// The force-update dialog: why this version is refused and, when the server names a link that may be
/// opened, where to get the new version. Tapping outside does not dismiss it. The server's text is shown
/// as plain text.
AppPopup {
    id: root

    required property int dialogId
    required property string message
    /// A secure web address checked by AppDialogs, or empty.
    property string link

    objectName: "forceUpdateDialog"
    title: qsTr("update_required")
    barrierDismissible: false

    ColumnLayout {
        anchors.fill: parent

        Label {
            objectName: "forceUpdateMessage"
            Layout.fillWidth: true
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            id: updateButton

            objectName: "forceUpdateOpenLink"
            visible: root.link.length > 0
            text: qsTr("update")
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            Accessible.onPressAction: updateButton.clicked()
            Keys.onReturnPressed: updateButton.clicked()
            Keys.onEnterPressed: updateButton.clicked()
            onClicked: UrlHelper.openLink(root.link)
        }
        Button {
            id: closeButton

            objectName: "forceUpdateClose"
            text: qsTr("close")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.onPressAction: closeButton.clicked()
            Keys.onReturnPressed: closeButton.clicked()
            Keys.onEnterPressed: closeButton.clicked()
        }
    }
}
