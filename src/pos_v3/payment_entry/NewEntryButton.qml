import QtQuick
import VexaSell.PaymentEntry

/// "new": a fresh entry; not while the entry is being sent or its receipt printed, so that a late
/// answer never lands on the fresh form.
PaymentEntryButton {
    id: root

    required property PaymentEntryCubit cubit

    secondary: true
    text: qsTr("new")
    enabled: !cubit.state.isSubmitting && !cubit.state.isPrinting
    onClicked: root.cubit.startNewEntry()
}
