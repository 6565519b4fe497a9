import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets

/// The shared error dialog: the warning sign, the message, optional details (which can be copied) and
/// "ok". As the offline-or-error dialog it also offers the switch to offline work. Texts from a server
/// are shown as plain text. It opens with the focus on "ok", so that Enter closes it; Escape closes it as
/// "ok" does, also when a tap outside may not (the keyboard's way out of every alert).
AppPopup {
    id: root

    required property int dialogId
    property string details
    property bool hasDetails: false
    property bool offersOfflineMode: false
    /// Set by the go-offline button before the dialog closes.
    property bool goOfflineChosen: false

    objectName: "errorDialog"
    closePolicy: barrierDismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.CloseOnEscape
    onOpened: okButton.forceActiveFocus(Qt.TabFocusReason)

    WarningAnimation {}

    belowMessage: [
        Rectangle {
            objectName: "errorDialogDetailsBox"
            visible: root.hasDetails
            width: parent ? parent.width : 0
            height: detailsColumn.implicitHeight
            radius: 10
            color: "transparent"
            border.color: AppStyle.dividerColor

            Column {
                id: detailsColumn

                width: parent.width

                AppIconButton {
                    id: copyButton

                    objectName: "errorDialogCopyDetails"
                    anchors.right: parent.right
                    color: AppStyle.primaryColor
                    icon.source: "qrc:/assets/copy.svg"
                    text: qsTr("copy")
                    onClicked: ClipboardHelper.copyToClipboard(root.details, QT_TR_NOOP("text_copied"))
                }
                TitleDescriptionExpandableWidget {
                    width: parent.width
                    topPadding: 0
                    title: qsTr("error_details")
                    description: root.details
                }
            }
        },
        AppButton2 {
            objectName: "errorDialogGoOffline"
            shape: AppButton2.Flat
            visible: root.offersOfflineMode
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            width: root.windowWidth / 3
            text: qsTr("go_to_offline_mode")
            color: AppStyle.accentTextColor
            onClicked: {
                root.goOfflineChosen = true;
                root.close();
            }
        }
    ]

    actions: [
        AppButton2 {
            id: okButton

            objectName: "errorDialogOk"
            shape: AppButton2.Flat
            width: root.windowWidth / 3
            text: qsTr("ok")
            onClicked: root.close()
        }
    ]
}
