import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Prepayments
import VexaSell.Pos

/// The dialogs of the sales screen's cashier side, in either layout: the approvals, the prepaid orders,
/// the pick-slip preview and the printing options after an order was handed over.
Item {
    id: root

    required property SalesCashierSide side

    function openApprovals(): void {
        approvals.dialog = root.side.openApprovals();
        approvals.open();
    }
    function openPrepayments(): void {
        prepayments.orders = root.side.openPrepayments();
        prepayments.open();
    }
    function openPickSlip(): void {
        pickSlip.preview = root.side.openPickSlip();
        pickSlip.open();
    }

    Connections {
        target: root.side

        function onPrintingOptionsRequested(title, message) {
            printing.title = title;
            printing.message = message;
            printing.answered = false;
            printing.open();
        }
        function onPrintingOptionsFinished() {
            // Open until the printing they started has ended.
            printing.close();
        }
    }

    AdaptiveDialog {
        id: approvals

        property ApprovalDialog dialog: null

        objectName: "approvalDialog"
        expand: true
        onFinished: {
            dialog = null;
            root.side.closeApprovals();
        }

        Loader {
            anchors.fill: parent
            anchors.margins: 16
            active: approvals.dialog !== null
            sourceComponent: ApprovalDialogView {
                dialog: approvals.dialog
                onCloseRequested: approvals.close()
                onToastRequested: key => Toasts.showToast(qsTr(key))
            }
        }
    }
    AdaptiveDialog {
        id: prepayments

        property PrepaymentsCubit orders: null

        objectName: "prepaymentsDialog"
        expand: true
        scrollControlled: false
        maxHeightRatio: 0.8
        onFinished: {
            orders = null;
            root.side.closePrepayments();
        }

        Loader {
            anchors.fill: parent
            anchors.margins: 16
            active: prepayments.orders !== null
            sourceComponent: PrepaidOrders {
                controller: prepayments.orders
            }
        }
        Connections {
            target: prepayments.orders

            // A chosen order: the list closes before the order is loaded.
            function onCloseRequested() {
                prepayments.close();
            }
        }
    }
    AdaptiveDialog {
        id: pickSlip

        property PickSlipPreview preview: null

        objectName: "pickSlipDialog"
        onFinished: {
            preview = null;
            root.side.closePickSlip();
        }

        Loader {
            anchors.fill: parent
            anchors.margins: 16
            active: pickSlip.preview !== null
            sourceComponent: PickSlipPreviewView {
                preview: pickSlip.preview
            }
        }
    }
    AdaptiveDialog {
        id: printing

        property string message
        property bool answered: false

        objectName: "printingOptionsDialog"
        dismissible: false
        onFinished: {
            if (!answered)
                root.side.printingOptionsAnswered(false);
        }

        // Scrolls when the window is too low for the whole question, so its buttons are always reached.
        Flickable {
            id: printingView

            objectName: "printingOptionsView"
            anchors.fill: parent
            implicitHeight: printingColumn.implicitHeight + 32
            contentHeight: implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            FocusInSight {
                window: root.Window.window
                view: printingView
                content: printingColumn
            }
            ColumnLayout {
                id: printingColumn

                x: 16
                // In the middle of a dialog taller than the question.
                y: Math.max(16, (printingView.height - implicitHeight) / 2)
                width: printingView.width - 32
                spacing: 12
                LayoutMirroring.enabled: AppDirectionality.isRightToLeft
                LayoutMirroring.childrenInherit: true
                Accessible.role: Accessible.Dialog
                Accessible.name: printing.title

                Label {
                    Layout.fillWidth: true
                    text: printing.title
                    textFormat: Text.PlainText
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: printing.message
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.fillWidth: true

                    AppFlatButton {
                        objectName: "printingOptionsPrint"
                        Layout.fillWidth: true
                        enabled: !printing.answered
                        text: qsTr("print")
                        onClicked: {
                            printing.answered = true;
                            root.side.printingOptionsAnswered(true);
                        }
                    }
                    AppFlatButton {
                        objectName: "printingOptionsNo"
                        Layout.fillWidth: true
                        enabled: !printing.answered
                        text: qsTr("no")
                        onClicked: {
                            printing.answered = true;
                            root.side.printingOptionsAnswered(false);
                        }
                    }
                }
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    visible: printing.answered
                    running: visible
                }
            }
        }
    }
}
