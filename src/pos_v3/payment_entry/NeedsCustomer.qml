import QtQuick
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.PaymentEntry

/// The part of the form under the customer chooser: dimmed (half opacity, no input, no focus) while no
/// customer is chosen or once the entry is submitted; a tap on it (or Space, Enter, Return) while no
/// customer is chosen says to choose one first.
WidgetDisabler {
    id: root

    required property PaymentEntryPage page

    disabled: !page.cubit.state.hasCustomer || page.cubit.state.isSubmitted
    tappableWhileDisabled: !page.cubit.state.hasCustomer
    accessibleName: qsTr("select_customer_first")
    onDisabledTapped: Toasts.showToast(qsTr("select_customer_first"))
}
