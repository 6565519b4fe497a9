import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Home

/// The reason sheet of an account deletion, at the bottom of the window: "cancel", the question, the
/// server's reasons as radio buttons (the chosen one checked) and "submit" (its loading look follows the
/// state). A tap outside or Escape closes it.
Popup {
    id: root

    required property DeleteAccountMenu menu
    readonly property DeleteAccountCubit cubit: menu.cubit

    objectName: "selectDeleteReasonSheet"
    parent: Overlay.overlay
    x: 0
    y: parent.height - height
    width: parent.width
    height: Math.min(parent.height, implicitHeight)
    modal: true
    focus: true
    padding: 16
    font.family: AppStyle.fontFamily
    locale: Qt.locale(AppStyle.isArabicSelected ? "ar" : "en")
    onOpened: reasons.count > 0 ? reasons.itemAt(0).forceActiveFocus(Qt.TabFocusReason) : submitButton.forceActiveFocus(Qt.TabFocusReason)

    background: Rectangle {
        color: "white"
        radius: 10
        // Only the top corners are rounded.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 10
            color: "white"
        }
    }

    contentItem: Flickable {
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("delete_reason_question")

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 8

            AppFlatButton {
                objectName: "deleteReasonCancel"
                text: qsTr("cancel")
                onClicked: root.close()
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("delete_reason_question")
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.ignored: true
            }
            Repeater {
                id: reasons

                model: root.cubit.state.reasons

                delegate: AppRadioButton {
                    id: reason

                    required property int index
                    required property string modelData

                    function choose() {
                        root.cubit.updateSelectedReason(modelData);
                        reason.checked = Qt.binding(() => root.cubit.state.selectedReason === reason.modelData);
                    }

                    objectName: "deleteReason_" + index
                    Layout.fillWidth: true
                    text: modelData
                    focusPolicy: Qt.StrongFocus
                    // The state holder decides what is checked.
                    checked: root.cubit.state.selectedReason === modelData
                    onClicked: choose()
                    Keys.onReturnPressed: choose()
                    Keys.onEnterPressed: choose()
                    Accessible.onPressAction: if (enabled) choose()
                }
            }
            Item {
                implicitHeight: 50
            }
            AppButton2 {
                id: submitButton

                objectName: "deleteReasonSubmit"
                Layout.fillWidth: true
                shape: AppButton2.Loading
                color: AppStyle.primaryColor
                text: qsTr("submit")
                isLoading: root.cubit.state.isLoading
                onClicked: root.cubit.startRequestUserDeletion()
            }
            Item {
                implicitHeight: 30
            }
        }
    }
}
