import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets

/// The shared error dialog: the warning sign, the message, optional details (which can be copied) and
/// "ok". As the offline-or-error dialog it also offers the switch to offline work. Texts from a server
/// are shown as plain text.
AppPopup {
    id: root

    required property int dialogId
    property string details
    property bool hasDetails: false
    property bool offersOfflineMode: false
    /// Set by the go-offline button before the dialog closes.
    property bool goOfflineChosen: false

    objectName: "errorDialog"

    WarningAnimation {}

    belowMessage: [
        Rectangle {
            objectName: "errorDialogDetailsBox"
            visible: root.hasDetails
            width: parent ? parent.width : 0
            height: detailsColumn.implicitHeight + 16
            radius: 10
            color: "transparent"
            border.color: AppStyle.dividerColor

            Column {
                id: detailsColumn

                x: 8
                y: 8
                width: parent.width - 16
                spacing: 4

                Item {
                    width: parent.width
                    height: copyButton.implicitHeight

                    Label {
                        anchors.left: parent.left
                        anchors.right: copyButton.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("error_details")
                        font.bold: true
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    AppIconButton {
                        id: copyButton

                        objectName: "errorDialogCopyDetails"
                        anchors.right: parent.right
                        color: AppStyle.primaryColor
                        icon.source: "qrc:/assets/copy.svg"
                        text: qsTr("copy")
                        onClicked: ClipboardHelper.copyToClipboard(root.details, QT_TR_NOOP("text_copied"))
                    }
                }
                Flickable {
                    width: parent.width
                    height: Math.min(detailsText.implicitHeight, root.windowHeight / 3.5)
                    clip: true
                    contentHeight: detailsText.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    TextEdit {
                        id: detailsText

                        objectName: "errorDialogDetails"
                        width: parent.width
                        text: root.details
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: AppStyle.dimmedTextColor
                        Accessible.name: qsTr("error_details")
                    }
                }
            }
        },
        DialogButton {
            objectName: "errorDialogGoOffline"
            visible: root.offersOfflineMode
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            width: root.windowWidth / 3
            text: qsTr("go_to_offline_mode")
            color: AppStyle.secondaryColor
            onClicked: {
                root.goOfflineChosen = true;
                root.close();
            }
        }
    ]

    actions: [
        DialogButton {
            objectName: "errorDialogOk"
            width: root.windowWidth / 3
            text: qsTr("ok")
            onClicked: root.close()
        }
    ]
}
