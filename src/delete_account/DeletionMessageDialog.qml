import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A notice of the account deletion with an "ok" button; only "ok" (or Escape) closes it.
AppPopup {
    id: root

    objectName: "deletionMessageDialog"
    preferredWidth: 320
    maximumWidth: windowWidth - 32
    closePolicy: Popup.CloseOnEscape
    onOpened: okButton.forceActiveFocus(Qt.TabFocusReason)

    actions: AppButton2 {
        id: okButton

        objectName: "deletionMessageOk"
        shape: AppButton2.Flat
        color: AppStyle.primaryColor
        width: root.availableWidth
        text: qsTr("ok")
        onClicked: root.close()
    }
}
