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
        function onToastRequested(message) {
            Toasts.showToast(message);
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
        DiscountField {
            objectName: "transactionDiscountAmount"
            Layout.fillWidth: true
            input: root.details.input
            field: DiscountInput.AmountField
            suffix: root.details.currencyTitle
            Accessible.name: qsTr("discount_amount")
            onAccepted: root.details.save()
        }
        Label {
            objectName: "transactionDiscountPercentLabel"
            Layout.fillWidth: true
            text: qsTr("discount_percentage")
            horizontalAlignment: Text.AlignLeft
            Accessible.ignored: true
        }
        DiscountField {
            objectName: "transactionDiscountPercent"
            Layout.fillWidth: true
            // The percent is typed first, over the whole of what it held.
            focus: true
            onActiveFocusChanged: {
                if (activeFocus)
                    selectAll();
            }
            input: root.details.input
            field: DiscountInput.PercentField
            suffix: "%"
            Accessible.name: qsTr("discount_percentage")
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
