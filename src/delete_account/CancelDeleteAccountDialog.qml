import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Home

/// The cancellation of a pending account deletion: "confirm" (its loading look follows the state) and
/// "dismiss". A tap outside closes it.
AppPopup {
    id: root

    required property DeleteAccountMenu menu
    readonly property DeleteAccountCubit cubit: menu.cubit

    objectName: "cancelDeleteAccountDialog"
    preferredWidth: 320
    maximumWidth: windowWidth - 32
    title: qsTr("confirm_cancellation")
    message: qsTr("confirm_cancellation_question")
    onOpened: confirmButton.forceActiveFocus(Qt.TabFocusReason)

    belowMessage: Item {
        width: parent.width
        height: 30
    }

    actions: [
        AppButton2 {
            id: confirmButton

            objectName: "cancelDeletionConfirm"
            shape: AppButton2.Loading
            color: AppStyle.primaryColor
            width: (root.availableWidth - 8) / 2
            text: qsTr("confirm")
            isLoading: root.cubit.state.isLoading
            onClicked: root.cubit.startCancelUserDeletion()
        },
        AppFlatButton {
            objectName: "cancelDeletionDismiss"
            text: qsTr("dismiss")
            onClicked: root.close()
        }
    ]
}
