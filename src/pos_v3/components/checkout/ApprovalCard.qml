import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// One row of an approval list: an invoice (status, number, customer, total and the date under its
/// label) or an order (status chip and six labelled cells).
ItemDelegate {
    id: root

    property var values: ({})
    property bool invoices: true

    readonly property string statusText: root.values.statusKey ? qsTr(root.values.statusKey) : (root.values.statusText || "")

    focusPolicy: Qt.StrongFocus
    font.family: AppStyle.fontFamily
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Accessible.onPressAction: if (enabled) root.clicked()

    Accessible.name: root.invoices
                     ? [root.values.id, root.values.customerName, root.statusText,
                        CurrencyAmount.text(root.values.grandTotal, root.values.currencyTitle || ""),
                        qsTr(root.values.dateLabelKey || "posting_date") + " " + (root.values.date || "")].join(", ")
                     : [root.statusText].concat((root.values.cells || []).map(
                           cell => qsTr(cell.labelKey) + " " + (cell.amount !== "" ? CurrencyAmount.text(cell.amount, cell.currencyTitle)
                                                                                     : (cell.value !== "" ? cell.value : qsTr("NA"))))).join(", ")

    contentItem: ColumnLayout {
        spacing: 4

        Label {
            text: root.statusText
            color: root.values.statusColor || AppStyle.textColor
            font.bold: true
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        Label {
            visible: !root.invoices && (root.values.prepaymentText || "") !== ""
            text: root.values.prepaymentText || ""
            color: root.values.prepaymentColor || AppStyle.textColor
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        GridLayout {
            visible: root.invoices
            columns: 2
            Layout.fillWidth: true

            Label { text: root.values.id || ""; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Accessible.ignored: true }
            CurrencyAmountText {
                amount: root.values.grandTotal
                currencyId: root.values.currencyId || ""
                currencyTitle: root.values.currencyTitle || ""
                Accessible.ignored: true
            }
            Label { text: root.values.customerName || ""; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Accessible.ignored: true }
            Label { text: qsTr(root.values.dateLabelKey || "posting_date") + ": " + (root.values.date || ""); Accessible.ignored: true }
        }
        GridLayout {
            visible: !root.invoices
            // Three cells a row in landscape or on a tablet, else two.
            columns: root.Window.width > root.Window.height || root.Window.width >= 600 ? 3 : 2
            Layout.fillWidth: true

            Repeater {
                model: root.invoices ? [] : (root.values.cells || [])

                delegate: ColumnLayout {
                    required property var modelData

                    Layout.fillWidth: true

                    Label {
                        text: qsTr(modelData.labelKey)
                        color: AppStyle.dimmedTextColor
                        Accessible.ignored: true
                    }
                    Label {
                        visible: modelData.amount === ""
                        text: modelData.value !== "" ? modelData.value : qsTr("NA")
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        Accessible.ignored: true
                    }
                    CurrencyAmountText {
                        visible: modelData.amount !== ""
                        amount: modelData.amount
                        currencyId: modelData.currencyId || ""
                        currencyTitle: modelData.currencyTitle || ""
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
