import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets

/// The one-time-code dialog of a guarded feature: a close button, "please_enter_totp", the feature's title,
/// six digit boxes (left to right in every language) and the hint. What is typed goes to the check, which
/// keeps digits only and answers at the sixth; a wrong code empties the boxes for another try and says
/// so under them until the next digit. The close
/// button answers no; Escape and a tap outside close it without an answer, which the opener reports.
AppPopup {
    id: root

    required property ValidateTotpCubit check

    objectName: "oneTimeCodeDialog"
    // Six boxes do not fit into half of a narrow window.
    maximumWidth: windowWidth - 32
    onOpened: codeInput.forceActiveFocus()

    Column {
        width: Math.min(root.maximumWidth, Math.max(6 * 40 + 5 * 8, promptLabel.implicitWidth, Math.min(hintLabel.implicitWidth, 360)))
        spacing: 10

        AppIconButton {
            objectName: "oneTimeCodeClose"
            anchors.right: parent.right
            icon.source: "qrc:/assets/clear.svg"
            text: qsTr("close")
            onClicked: root.check.close()
        }
        Label {
            id: promptLabel

            width: parent.width
            text: qsTr("please_enter_totp")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        Label {
            objectName: "oneTimeCodeFeature"
            width: parent.width
            text: root.check ? root.check.title : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.bold: true
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: boxes.width
            height: boxes.height
            // Digits read left to right whatever the language.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            TextInput {
                id: codeInput

                objectName: "oneTimeCodeInput"
                anchors.fill: parent
                opacity: 0
                cursorVisible: false
                maximumLength: 6
                inputMethodHints: Qt.ImhDigitsOnly
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTr("please_enter_totp")
                onTextEdited: {
                    if (!root.check)
                        return;
                    root.check.code = text;
                    // The check keeps digits only: show what it kept.
                    if (text !== root.check.code)
                        text = root.check.code;
                }

                Connections {
                    target: root.check

                    function onCodeChanged() {
                        codeInput.text = root.check.code;
                    }
                }
            }
            Row {
                id: boxes

                spacing: 8

                Repeater {
                    model: 6

                    delegate: Rectangle {
                        id: box

                        required property int index
                        readonly property string digit: codeInput.text.charAt(index)

                        width: 40
                        height: 50
                        radius: 10
                        color: "#F7F7F8"
                        border.width: codeInput.activeFocus && index === Math.min(codeInput.text.length, 5) ? 2 : 1
                        border.color: codeInput.activeFocus && index === Math.min(codeInput.text.length, 5)
                                      ? AppStyle.primaryColor : AppStyle.dividerColor

                        Label {
                            anchors.centerIn: parent
                            text: box.digit
                            opacity: box.digit.length > 0 ? 1 : 0
                            font.pixelSize: 20
                            font.bold: true
                            Accessible.ignored: true

                            Behavior on opacity {
                                NumberAnimation { duration: 300 }
                            }
                        }
                        TapHandler {
                            onTapped: codeInput.forceActiveFocus()
                        }
                    }
                }
            }
        }
        Label {
            objectName: "oneTimeCodeError"
            width: parent.width
            visible: text.length > 0
            text: root.check ? root.check.error : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: AppStyle.errorColor
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Label {
            id: hintLabel

            objectName: "oneTimeCodeHint"
            width: parent.width
            text: root.check ? root.check.hint : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: AppStyle.dimmedTextColor
        }
    }
}
