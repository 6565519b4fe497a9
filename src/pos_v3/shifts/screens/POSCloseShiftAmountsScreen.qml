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

                    ShiftAmountField {
                        id: cashField

                        objectName: "closingAmountField"
                        Layout.fillWidth: true
                        visible: root.isCash
                        title: qsTr("closing_amount")
                        unit: root.currency
                        Component.onCompleted: {
                            text = root.amount.closingAmount || "";
                            if (root.isCash)
                                field.forceActiveFocus();
                        }
                        onEdited: entered => root.cubit.enterClosingAmount(root.methodId, entered)
                    }
                    ShiftAmountField {
                        objectName: "closingAmountValue"
                        Layout.fillWidth: true
                        visible: !root.isCash
                        title: qsTr("closing_amount")
                        unit: root.currency
                        text: root.amount.closingAmount || ""
                        readOnly: true
                    }
                    ShiftAmountField {
                        objectName: "totalInvoicesField"
                        Layout.fillWidth: true
                        visible: !root.isCash
                        title: qsTr("total_invoices")
                        unit: qsTr("invoice")
                        invalidText: root.amount.invoicesError || ""
                        inputMethodHints: Qt.ImhDigitsOnly
                        Component.onCompleted: {
                            text = root.amount.closingInvoices !== undefined ? String(root.amount.closingInvoices) : "";
                            if (!root.isCash)
                                field.forceActiveFocus();
                        }
                        onEdited: entered => root.cubit.enterClosingInvoices(root.methodId, entered)
                    }
                }
            }

            GroupBox {
                Layout.fillWidth: true

                ColumnLayout {
                    anchors.fill: parent

                    ShiftAmountField {
                        objectName: "openingAmountValue"
                        Layout.fillWidth: true
                        visible: root.isCash
                        title: qsTr("opening_amount")
                        unit: root.currency
                        text: root.amount.openingAmount || ""
                        readOnly: true
                    }
                    ShiftAmountField {
                        objectName: "expectedClosingAmount"
                        Layout.fillWidth: true
                        title: qsTr("expected_closing_amount")
                        unit: root.currency
                        text: root.amount.expectedClosingAmount || ""
                        readOnly: true
                    }
                    ShiftAmountField {
                        objectName: "expectedClosingInvoices"
                        Layout.fillWidth: true
                        visible: !root.isCash
                        title: qsTr("expected_closing_invoices")
                        unit: qsTr("invoice")
                        text: root.amount.transactionCount !== undefined ? String(root.amount.transactionCount) : ""
                        readOnly: true
                    }
                    ShiftAmountField {
                        objectName: "closingDifference"
                        Layout.fillWidth: true
                        title: qsTr("difference")
                        unit: root.isCash ? root.currency : qsTr("invoice")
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
