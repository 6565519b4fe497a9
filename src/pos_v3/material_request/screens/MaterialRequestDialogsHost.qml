import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.MaterialRequest

/// Draws what a material-request page asks by id: the pop-up naming a new request's number (a press on
/// the number copies it; "ok", which has the focus, closes it) and the question whether to print a transfer's document.
Item {
    id: root

    required property MaterialRequestPageDialogs dialogs

    Connections {
        target: root.dialogs

        function onRequestNumberRequested(id: int, number: string) {
            numberDialog.requestId = id;
            numberDialog.number = number;
            numberDialog.open();
        }
        function onPrintingRequested(id: int, title: string, message: string) {
            printingDialog.requestId = id;
            printingDialog.title = title;
            printingDialog.message = message;
            printingDialog.open();
        }
        function onPrintingFinished() {
            printingDialog.done(true);
        }
    }

    AdaptiveDialog {
        id: numberDialog

        property int requestId
        property string number

        objectName: "materialRequestNumberDialog"
        dismissible: false
        scrollControlled: false
        onOpened: numberOk.forceActiveFocus(Qt.TabFocusReason)
        onFinished: root.dialogs.answered(requestId, true)

        ColumnLayout {
            width: parent ? parent.width : implicitWidth
            spacing: 12

            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                text: "\u2714"
                color: AppStyle.successTextColor
                font.pixelSize: 40
                Accessible.ignored: true
            }
            AppFlatButton {
                objectName: "materialRequestNumber"
                Layout.alignment: Qt.AlignHCenter
                text: Localization.valueOfFormat("material_request_number_format", [numberDialog.number])
                Accessible.name: text + " " + qsTr("copy")
                onClicked: ClipboardHelper.copyToClipboard(numberDialog.number, "copied_to_clipboard")
            }
            AppButton2 {
                id: numberOk

                objectName: "materialRequestNumberOk"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 16
                text: qsTr("ok")
                onClicked: numberDialog.done(true)
            }
        }
    }

    AdaptiveDialog {
        id: printingDialog

        property int requestId
        property string message
        property bool printing: false

        objectName: "materialRequestPrintingDialog"
        titled: true
        dismissible: false
        scrollControlled: false
        onAboutToShow: printing = false
        onFinished: root.dialogs.answered(requestId, printing)

        ColumnLayout {
            width: parent ? parent.width : implicitWidth
            spacing: 16

            Image {
                objectName: "materialRequestPrintingCheck"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                source: "qrc:/assets/checkbox_true_on.svg"
                sourceSize: Qt.size(90, 90)
                Accessible.ignored: true
            }
            Label {
                Layout.fillWidth: true
                Layout.margins: 16
                text: printingDialog.message
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 16
                spacing: 12

                MaterialRequestButton {
                    objectName: "materialRequestPrintNo"
                    text: qsTr("no")
                    color: AppStyle.greyColor
                    onClicked: printingDialog.done(false)
                }
                MaterialRequestButton {
                    objectName: "materialRequestPrint"
                    text: qsTr("print")
                    color: AppStyle.primaryColor
                    isLoading: printingDialog.printing
                    // The dialog stays until the document has gone to the printer.
                    onClicked: {
                        printingDialog.printing = true;
                        root.dialogs.answered(printingDialog.requestId, true);
                    }
                }
            }
        }
    }
}
