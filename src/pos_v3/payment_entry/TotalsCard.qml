pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.PaymentEntry

/// What the ticked invoices settle and what is left of the amount, in the master data's currency
/// (both 0 until an invoice list is loaded).
PaymentEntryCard {
    id: root

    required property PaymentEntryCubit cubit
    readonly property var entry: cubit.state

    dimmed: entry.isSubmitted

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        Repeater {
            model: [
                { name: "paymentEntryTotalAllocated", key: "total_allocated_amount", value: root.entry.hasInvoices ? root.cubit.totalAllocatedAmount : "0.00" },
                { name: "paymentEntryUnallocated", key: "unallocated_amount", value: root.entry.hasInvoices ? root.cubit.unallocatedAmount : "0.00" }
            ]
            delegate: ColumnLayout {
                id: total

                required property var modelData

                Layout.fillWidth: true
                Layout.preferredWidth: 1

                FieldTitle {
                    text: qsTr(total.modelData.key)
                }
                Label {
                    objectName: total.modelData.name
                    Layout.fillWidth: true
                    text: total.modelData.value + " " + root.entry.currencyTitle
                    textFormat: Text.PlainText
                    font.family: AppStyle.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr(total.modelData.key) + ": " + text
                }
            }
        }
    }
}
