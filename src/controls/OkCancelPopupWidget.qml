import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The confirmation dialog: the warning sign, the message and two buttons in the primary colour, the
/// confirming one and the cancelling one. It does not close itself: its creator handles `confirmed` and
/// `cancelled` (and a close by Escape or a tap outside, where its creator allows them). It opens with the
/// focus on the confirming button, so that Enter confirms and Tab reaches the cancelling one.
AppPopup {
    id: root

    required property string confirmText
    required property string cancelText

    signal confirmed()
    signal cancelled()

    preferredWidth: 300
    barrierDismissible: false
    onOpened: confirmButton.forceActiveFocus(Qt.TabFocusReason)

    WarningAnimation {}

    actions: [
        AppButton2 {
            id: confirmButton

            shape: AppButton2.Flat
            objectName: root.objectName + "Accept"
            width: (root.availableWidth - 8) / 2
            text: root.confirmText
            onClicked: root.confirmed()
        },
        AppButton2 {
            shape: AppButton2.Flat
            objectName: root.objectName + "Reject"
            width: (root.availableWidth - 8) / 2
            text: root.cancelText
            onClicked: root.cancelled()
        }
    ]
}
