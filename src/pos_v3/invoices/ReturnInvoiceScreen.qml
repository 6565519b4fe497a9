import QtQuick
import VexaSell.Widgets
import VexaSell.Pos

/// The return screen as the POS pages open it: it closes with whether the return was submitted, and the
/// invoice card opens the invoice's PDF page.
POSReturnInvoiceScreen {
    onCloseRequested: submitted => Navigation.goBack(submitted)
    onPdfRequested: (address, printing) => Navigation.normalNavigate(
                        Qt.url("qrc:/qt/qml/VexaSell/Invoices/InvoicePdfScreen.qml"),
                        { address: address.toString(), autoPrint: printing }, null)
}
