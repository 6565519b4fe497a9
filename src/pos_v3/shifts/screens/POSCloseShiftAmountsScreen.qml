import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Shifts

/// The counted amount of one payment method: the counted cash, or the counted invoices of another
/// method, with what was expected and the difference. What is typed is already in the cubit, so the
/// back button only closes the page.
AppDirectionalScaffold {
    id: root

    required property CloseShiftCubit cubit
    required property string methodId
    /// The method's row of the cubit's state, followed as the counts change.
    readonly property var amount: cubit.state.amounts.find(row => row.id === methodId) || ({})
    readonly property bool isCash: amount.isCash === true
    readonly property string currency: cubit.state.currency

    objectName: "closeShiftAmountsScreen"
    title: amount.title || ""
    backOnEscape: true

    appBar: CustomAppBar {
        title: root.title
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        contentHeight: content.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content

            x: (flickable.width - width) / 2
            y: 24
            width: Math.min(flickable.width - 48, 720)
            spacing: 16

            GroupBox {
                Layout.fillWidth: true

                ColumnLayout {
                    anchors.fill: parent

                    POSAmountWidget {
                        id: cashField

                        objectName: "closingAmountField"
                        Layout.fillWidth: true
                        visible: root.isCash
                        title: qsTr("closing_amount")
                        currencyText: root.currency
                        allowNegative: true
                        invalidText: root.isCash ? root.amount.countError || "" : ""
                        Component.onCompleted: {
                            text = root.amount.countText || "";
                            if (root.isCash)
                                field.forceActiveFocus();
                        }
                        onEdited: (value, entered) => root.cubit.updateClosingAmount(root.methodId, value, entered)
                    }
                    POSAmountWidget {
                        objectName: "closingAmountValue"
                        Layout.fillWidth: true
                        visible: !root.isCash
                        title: qsTr("closing_amount")
                        currencyText: root.currency
                        text: root.amount.closingAmount || ""
                        readOnly: true
                    }
                    POSAmountWidget {
                        objectName: "totalInvoicesField"
                        Layout.fillWidth: true
                        visible: !root.isCash
                        title: qsTr("total_invoices")
                        currencyText: qsTr("invoice")
                        validationMessage: qsTr("invalid_invoices_number")
                        // A count: Enter keeps it a whole number.
                        radixCount: 0
                        invalidText: root.isCash ? "" : root.amount.countError || ""
                        Component.onCompleted: {
                            text = root.amount.countText || "";
                            if (!root.isCash)
                                field.forceActiveFocus();
                        }
                        onEdited: (value, entered) => root.cubit.enterClosingInvoices(root.methodId, entered)
                    }
                }
            }

            GroupBox {
                Layout.fillWidth: true

                ColumnLayout {
                    anchors.fill: parent

                    POSAmountWidget {
                        objectName: "openingAmountValue"
                        Layout.fillWidth: true
                        visible: root.isCash
                        title: qsTr("opening_amount")
                        currencyText: root.currency
                        text: root.amount.openingAmount || ""
                        readOnly: true
                    }
                    POSAmountWidget {
                        objectName: "expectedClosingAmount"
                        Layout.fillWidth: true
                        title: qsTr("expected_closing_amount")
                        currencyText: root.currency
                        text: root.amount.expectedClosingAmount || ""
                        readOnly: true
                    }
                    POSAmountWidget {
                        objectName: "expectedClosingInvoices"
                        Layout.fillWidth: true
                        visible: !root.isCash
                        title: qsTr("expected_closing_invoices")
                        currencyText: qsTr("invoice")
                        text: root.amount.transactionCount !== undefined ? String(root.amount.transactionCount) : ""
                        readOnly: true
                    }
                    POSAmountWidget {
                        objectName: "closingDifference"
                        Layout.fillWidth: true
                        title: qsTr("difference")
                        currencyText: root.isCash ? root.currency : qsTr("invoice")
                        text: root.amount.differenceText || ""
                        readOnly: true
                    }
                }
            }

            AppFlatButton {
                objectName: "closeShiftAmountsBack"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("back").toUpperCase()
                onClicked: Navigation.goBack(undefined)
            }
        }
    }
}
