import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The confirmation dialog: the warning sign, the message and two buttons in the primary colour, the
/// confirming one and the cancelling one. It does not close itself: its creator handles `confirmed` and
/// `cancelled`, and the close by Escape (a tap outside does not close it). It opens with the focus on the
/// confirming button, so that Enter confirms, or with `cancelIsDefault` (a confirmation that ends or
/// destroys something) on the cancelling one, unless a key reached one of its buttons while it opened.
AppPopup {
    id: root

    required property string confirmText
    required property string cancelText
    property bool cancelIsDefault: false

    signal confirmed()
    signal cancelled()

    preferredWidth: 300
    barrierDismissible: false
    closePolicy: Popup.CloseOnEscape
    // Given once open: a button a key reached while it opened (a busy machine draws the opening slowly) keeps it.
    onOpened: {
        const focused = root.contentItem.Window.activeFocusItem;
        if (focused !== confirmButton && focused !== cancelButton)
            (cancelIsDefault ? cancelButton : confirmButton).forceActiveFocus(Qt.TabFocusReason);
    }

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
            id: cancelButton

            shape: AppButton2.Flat
            objectName: root.objectName + "Reject"
            width: (root.availableWidth - 8) / 2
            text: root.cancelText
            onClicked: root.cancelled()
        }
    ]
}
