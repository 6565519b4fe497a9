import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets

/// The force-update dialog: the warning sign, why this version is refused and "update", which opens the
/// server's link. Neither a tap outside nor Escape dismisses it. When the server names no link that may be
/// opened, "update" could do nothing, so "close" takes its place rather than leave the user stuck. The
/// server's text is shown as plain text.
AppPopup {
    id: root

    required property int dialogId
    /// A secure web address checked by AppDialogs, or empty.
    property string link

    objectName: "forceUpdateDialog"
    barrierDismissible: false

    WarningAnimation {}

    actions: [
        AppButton2 {
            shape: AppButton2.Flat
            objectName: "forceUpdateOpenLink"
            visible: root.link.length > 0
            width: root.windowWidth / 3
            text: qsTr("update")
            onClicked: UrlHelper.openLink(root.link)
        },
        AppButton2 {
            shape: AppButton2.Flat
            objectName: "forceUpdateClose"
            visible: root.link.length === 0
            width: root.windowWidth / 3
            text: qsTr("close")
            onClicked: root.close()
        }
    ]
}
