import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The discount of the whole transaction: linked amount and percent fields; Enter, Ctrl+S or "save" stores
/// it. What refuses a figure or a save is said in the dialog, above its shade.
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

    // A field's first focus may bring up an on-screen keyboard over a short window: once it is up, the
    // form scrolls to its end so that "save" stays in sight.
    Timer {
        id: saveInSight

        interval: 300
        onTriggered: form.contentY = Math.max(0, form.contentHeight - form.height)
    }

    contentItem: Flickable {
        id: form

        objectName: "transactionDiscountForm"
        implicitHeight: Math.min(fields.implicitHeight, (root.Overlay.overlay ? root.Overlay.overlay.height : fields.implicitHeight) - 2 * root.padding - 32)
        contentWidth: width
        contentHeight: fields.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: fields

            width: form.width
            spacing: 10
            Accessible.role: Accessible.Dialog
            Accessible.name: qsTr("discount")
            LayoutMirroring.enabled: AppDirectionality.isRightToLeft
            LayoutMirroring.childrenInherit: true
            Keys.onPressed: event => event.accepted = root.details.handleKey(event.key, event.modifiers, false, event.isAutoRepeat)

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
                onFocusedFirstTime: saveInSight.restart()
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
                input: root.details.input
                field: DiscountInput.PercentField
                suffix: "%"
                Accessible.name: qsTr("discount_percentage")
                onAccepted: root.details.save()
                onFocusedFirstTime: saveInSight.restart()
            }
            Label {
                objectName: "transactionDiscountMessage"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.details.message
                textFormat: Text.PlainText
                color: AppStyle.errorColor
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Notification
                Accessible.name: text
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
}
