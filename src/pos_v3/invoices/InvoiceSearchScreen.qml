import QtQuick
import VexaSell.Widgets
import VexaSell.Invoices
import VexaSell.PosHome
import VexaSell.App

/// The invoice search as the POS module opens it: the list over its page's state holder, the POS drawer,
/// the invoices' PDF pages and the return screen.
POSInvoiceListScreen {
    id: root

    required property InvoiceSearchPage page

    controller: page.list
    hasMenu: true
    canCloseShift: true
    onMenuRequested: posDrawer.open()
    onCloseShiftRequested: root.page.closeShift()
    onPdfRequested: (address, printing) => Navigation.normalNavigate(
                        Qt.url("qrc:/qt/qml/VexaSell/Invoices/InvoicePdfScreen.qml"),
                        { address: address.toString(), autoPrint: printing }, null)
    onReturnRequested: card => root.page.openReturn(card)

    Connections {
        target: root.page

        function onDrawerCloseRequested() {
            posDrawer.close();
        }
        function onLeaveRequested() {
            Navigation.goBack(undefined);
        }
        function onHomeRequested() {
            Navigation.goHome();
        }
    }

    PosDrawer {
        id: posDrawer

        model: root.page.drawer
        // Keyboard users carry on from the menu button.
        onClosed: root.menuButton.forceActiveFocus()
    }
}
