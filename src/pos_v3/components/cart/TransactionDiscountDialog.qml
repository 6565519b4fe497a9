import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The discount of the whole transaction: linked amount and percent fields; Enter, Ctrl+S or "save" stores it.
Popup {
    id: root

    required property POSDiscountDetailsController details

    objectName: "transactionDiscountDialog"
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, parent ? parent.width - 32 : 420)
    padding: 16
    // A save that runs keeps the dialog (and its holder) until it ends.
    closePolicy: details.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    Component.onCompleted: open()
    onClosed: destroy()

    Connections {
        target: root.details
        function onCloseRequested() {
            root.close();
        }
    }

    contentItem: ColumnLayout {
        spacing: 10
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("discount")
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true
        Keys.onReleased: event => event.accepted = root.details.handleKey(event.key, event.modifiers, true, event.isAutoRepeat)

        Label {
            text: qsTr("discount")
            font.bold: true
        }
        Label {
            objectName: "transactionDiscountAmountLabel"
            Layout.fillWidth: true
            text: qsTr("discount_amount")
            horizontalAlignment: Text.AlignLeft
            Accessible.ignored: true
        }
        TextField {
            objectName: "transactionDiscountAmount"
            Layout.fillWidth: true
            focus: true
            text: root.details.input.amountText
            enabled: root.details.input.enabled
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            horizontalAlignment: Text.AlignLeft
            Accessible.name: qsTr("discount_amount")
            onTextEdited: root.details.input.editAmount(text)
            onAccepted: root.details.save()
        }
        Label {
            objectName: "transactionDiscountPercentLabel"
            Layout.fillWidth: true
            text: qsTr("discount_percentage")
            horizontalAlignment: Text.AlignLeft
            Accessible.ignored: true
        }
        TextField {
            objectName: "transactionDiscountPercent"
            Layout.fillWidth: true
            text: root.details.input.percentText
            enabled: root.details.input.enabled
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            horizontalAlignment: Text.AlignLeft
            Accessible.name: qsTr("discount_percentage")
            onTextEdited: root.details.input.editPercent(text)
            onAccepted: root.details.save()
        }
        RowLayout {
            AppFlatButton {
                objectName: "transactionDiscountCancel"
                Layout.fillWidth: true
                enabled: !root.details.saving
                text: qsTr("cancel")
                onClicked: root.close()
            }
            AppFlatButton {
                objectName: "transactionDiscountSave"
                Layout.fillWidth: true
                text: qsTr("save")
                enabled: root.details.changed && !root.details.saving
                onClicked: root.details.save()
            }
        }
    }
}
