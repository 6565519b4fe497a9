import QtQuick
import VexaSell.PaymentEntry

/// The part of the form under the customer chooser: dimmed (half opacity, no input, no focus) while no
/// customer is chosen or once the entry is submitted; a tap on it while no customer is chosen says to
/// choose one first.
Item {
    id: root

    required property PaymentEntryPage page
    default property alias content: holder.data
    readonly property bool dimmed: !page.cubit.state.hasCustomer || page.cubit.state.isSubmitted

    implicitHeight: holder.childrenRect.height

    Item {
        id: holder

        anchors.fill: parent
        enabled: !root.dimmed
        opacity: root.dimmed ? 0.5 : 1
    }
    MouseArea {
        anchors.fill: parent
        visible: !root.page.cubit.state.hasCustomer
        onClicked: root.page.showToast(qsTr("select_customer_first"))
    }
}
