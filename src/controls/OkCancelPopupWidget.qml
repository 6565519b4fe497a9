import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The confirmation dialog: the warning sign, the message and two buttons in the primary colour, the
/// confirming one and the cancelling one. It does not close itself: its creator handles `confirmed` and
/// `cancelled` (and a close by Escape or a tap outside, where its creator allows them).
AppPopup {
    id: root

    required property string confirmText
    required property string cancelText

    signal confirmed()
    signal cancelled()

    preferredWidth: 300
    barrierDismissible: false

    WarningAnimation {}

    actions: [
        DialogButton {
            objectName: root.objectName + "Accept"
            text: root.confirmText
            onClicked: root.confirmed()
        },
        DialogButton {
            objectName: root.objectName + "Reject"
            text: root.cancelText
            onClicked: root.cancelled()
        }
    ]
}
