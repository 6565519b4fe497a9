import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// An invoice's PDF page: the document with its download, share and print actions; with `autoPrint`
/// the print dialog opens as soon as it has been read and the viewer shows only on "view_invoice".
BasicPdfScreen {
    id: root

    property bool autoPrint: false
    property bool _viewing: !autoPrint
    property bool _printed: false
    readonly property bool _ready: root.controller !== null && root.controller.status === PdfWidgetController.Success

    objectName: "invoicePdfScreen"
    title: qsTr("details")
    showViewer: root._viewing
    on_ReadyChanged: {
        if (root._ready && root.autoPrint && !root._printed) {
            root._printed = true;
            root.controller.print();
        }
    }

    actions: [
        AppBarButton {
            objectName: "invoicePdfDownload"
            text: qsTr("download")
            display: AbstractButton.TextOnly
            enabled: root._ready
            onClicked: root.controller.download()
        },
        AppBarButton {
            objectName: "invoicePdfShare"
            text: qsTr("share")
            display: AbstractButton.TextOnly
            enabled: root._ready
            onClicked: root.controller.share()
        },
        AppBarButton {
            objectName: "invoicePdfPrint"
            text: qsTr("print")
            display: AbstractButton.TextOnly
            enabled: root._ready
            onClicked: root.controller.print()
        },
        AppBarButton {
            objectName: "invoicePdfView"
            visible: !root._viewing
            text: qsTr("view_invoice")
            display: AbstractButton.TextOnly
            onClicked: root._viewing = true
        }
    ]
}
