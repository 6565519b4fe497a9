import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The shared error dialog: a message, optional details and one close button. Texts from a server are
/// shown as plain text.
AppPopup {
    id: root

    required property int dialogId
    required property string message
    property string details
    property bool hasDetails: false

    objectName: "errorDialog"
    title: qsTr("error")

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            objectName: "errorDialogMessage"
            Layout.fillWidth: true
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(detailsText.implicitHeight, 240)
            visible: root.hasDetails
            clip: true
            contentHeight: detailsText.implicitHeight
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
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            id: closeButton

            objectName: "errorDialogClose"
            text: qsTr("close")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.onPressAction: closeButton.clicked()
            Keys.onReturnPressed: closeButton.clicked()
            Keys.onEnterPressed: closeButton.clicked()
        }
    }
}
