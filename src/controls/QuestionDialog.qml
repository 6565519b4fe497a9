import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A question with two answers. Only the accepting button answers yes; declining, Escape and closing
/// otherwise answer no. Tapping outside does not dismiss it.
AppPopup {
    id: root

    required property int dialogId
    required property string message
    required property string acceptText
    required property string rejectText
    /// Set by the accepting button before the dialog closes.
    property bool answeredYes: false

    objectName: "questionDialog"
    barrierDismissible: false

    Label {
        objectName: "questionDialogMessage"
        width: parent.width
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "questionDialogReject"
            text: root.rejectText
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "questionDialogAccept"
            text: root.acceptText
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: {
                root.answeredYes = true;
                root.close();
            }
        }
    }
}
