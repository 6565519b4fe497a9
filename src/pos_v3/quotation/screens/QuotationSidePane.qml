import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.Quotation

/// The landscape side pane: the selected line's editor, else the opened item, else the offers, else the
/// export choice while it is shown, else the catalogue (inert once the quotation was submitted).
Pane {
    id: root

    required property SalesScreenController sales
    required property QuotationDesk desk
    /// The catalogue's search field while the catalogue is shown.
    readonly property Item searchField: paneLoader.item?.searchField ?? null

    padding: 10

    // The editor the pane shows: the selected line's, kept while the pane turns back to the catalogue
    // so that the leaving editor view never binds to nothing.
    property CartLineDetailsController shownEditor

    Component.onCompleted: shownEditor = root.sales.cart.editor
    Connections {
        target: root.sales.cart
        function onEditorChanged() {
            if (root.sales.cart.editor)
                root.shownEditor = root.sales.cart.editor;
        }
    }

    Loader {
        id: paneLoader

        anchors.fill: parent
        sourceComponent: {
            // The pane can turn to the editor before the cart has made it (both follow the selected line).
            if (root.sales.sidePane === "editor")
                return root.shownEditor ? editor : null;
            if (root.sales.sidePane === "details")
                return details;
            if (root.desk.offersShown)
                return offers;
            return root.desk.exportShown ? exportChoice : catalogue;
        }
    }

    Component {
        id: catalogue

        WidgetDisabler {
            readonly property Item searchField: list.searchField

            objectName: "quotationCatalogue"
            disabled: root.desk.submitted

            ItemListView {
                id: list

                width: parent.width
                height: parent.height
                items: root.sales.items
            }
        }
    }
    Component {
        id: editor

        CartLineEditor {
            editor: root.shownEditor
        }
    }
    Component {
        id: details

        ItemDetailsPane {
            sales: root.sales
        }
    }
    Component {
        id: offers

        QuotationOffersPane {
            desk: root.desk
        }
    }
    Component {
        id: exportChoice

        ColumnLayout {
            spacing: 16

            DownloadMethodSelector {
                Layout.fillWidth: true
                Layout.leftMargin: 50
                Layout.rightMargin: 50
                desk: root.desk
            }
            AppFlatButton {
                objectName: "quotationDownload"
                Layout.alignment: Qt.AlignHCenter
                enabled: root.desk.exportShown && root.desk.canDownload
                text: qsTr("download")
                onClicked: root.desk.download()
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
