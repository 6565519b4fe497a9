import QtQuick
import VexaSell.PaymentEntry

/// "submit" until a receipt is held, then "print" (later "reprint") with the count of prints.
PaymentEntryButton {
    id: root

    required property PaymentEntryCubit cubit
    readonly property var entry: cubit.state

    text: entry.hasReceipt ? qsTr(entry.printLabelKey) : qsTr("submit")
    counter: entry.hasReceipt ? entry.printCounter : 0
    loading: entry.hasReceipt ? entry.isPrinting : entry.isSubmitting
    enabled: entry.hasReceipt || entry.canSubmit || entry.isSubmitting
    onClicked: entry.hasReceipt ? root.cubit.print() : root.cubit.submit()
}
