import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.Quotation

/// The sales screen's "show_quotations" button and the list it opens (a dialog in landscape, a sheet in
/// portrait, where the floating actions open it); a chosen quotation closes the list and is loaded into the
/// sale. Its holder lives with the screen, so reopening the list keeps the pages read.
AppFlatButton {
    id: root

    /// The sales screen's SalesScreenController.
    property SalesScreenController sales: null
    /// The user may load quotations into this sale.
    readonly property bool offered: quotationDesk.listOffered

    function openList(): void {
        dialog.open();
    }

    objectName: "showQuotations"
    visible: quotationDesk.listOffered
    text: qsTr("show_quotations")
    onClicked: dialog.open()

    QuotationDesk {
        id: quotationDesk

        sales: root.sales
    }
    // The sale rests while a chosen quotation loads into it.
    Binding {
        target: root.sales
        when: root.sales !== null
        property: "quotationLoading"
        value: quotationDesk.detailsLoading
    }

    AdaptiveDialog {
        id: dialog

        objectName: "quotationListDialog"
        scrollControlled: false
        maxHeightRatio: 0.8
        expand: true
        dialogWidth: Math.min(windowWidth - 64, 720)
        dialogHeight: windowHeight * 0.8
        // Opened to find a quotation: the search takes the keys.
        onOpened: list.searchBox.field.forceActiveFocus(Qt.PopupFocusReason)

        QuotationList {
            id: list

            anchors.fill: parent
            desk: quotationDesk
            onChosen: quotationId => {
                dialog.close();
                quotationDesk.loadQuotation(quotationId);
            }
        }
    }
}
