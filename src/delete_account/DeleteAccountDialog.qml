import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Home

/// The confirmation of an account deletion: the two hints, the error of the last load, "continue"
/// (loads the deletion data; its loading look follows the state) and "cancel", which holds the focus
/// when it opens. A tap outside or Escape closes it.
AppPopup {
    id: root

    required property DeleteAccountMenu menu
    readonly property DeleteAccountCubit cubit: menu.cubit

    objectName: "deleteAccountDialog"
    preferredWidth: 320
    maximumWidth: windowWidth - 32
    message: qsTr("delete_account_hint_1")
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)

    belowMessage: [
        Label {
            width: parent.width
            text: root.cubit.confirmationText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        },
        Label {
            objectName: "deleteAccountError"
            width: parent.width
            // A gap of its height while there is no error.
            height: root.cubit.state.showsError ? implicitHeight : 30
            opacity: root.cubit.state.showsError ? 1 : 0
            text: root.cubit.state.errorText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: AppStyle.errorColor
            Accessible.role: Accessible.Notification
            Accessible.name: text
            Accessible.ignored: !root.cubit.state.showsError
        }
    ]

    actions: [
        AppButton2 {
            objectName: "deleteAccountContinue"
            shape: AppButton2.Loading
            color: AppStyle.primaryColor
            width: (root.availableWidth - 8) / 2
            text: qsTr("continue")
            isLoading: root.cubit.state.isLoading
            onClicked: root.cubit.startGetMasterData()
        },
        AppFlatButton {
            id: cancelButton

            objectName: "deleteAccountCancel"
            text: qsTr("cancel")
            onClicked: root.close()
        }
    ]
}
