import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Quotation

/// One stored quotation: a card with its id and labelled values (tapped: loaded into the sale) and its
/// PDF and spreadsheet downloads.
RowLayout {
    id: root

    required property int index
    required property string quotationId
    required property string status
    required property string transactionDate
    /// With two decimals, as every amount.
    required property string grandTotal
    required property string customerName
    required property string customerMobile
    required property string validTill

    signal chosen(string quotationId)
    signal downloadRequested(int row, bool pdf)

    spacing: 4

    CustomListTile {
        objectName: "quotationCard_" + root.quotationId
        Layout.fillWidth: true
        tappable: true
        title: root.quotationId
        Accessible.name: [root.quotationId, root.status, root.grandTotal, root.customerName].join(", ")
        onClicked: root.chosen(root.quotationId)
        background: Rectangle {
            radius: 10
            color: "white"
            border.width: parent.visualFocus ? 2 : 1
            border.color: parent.visualFocus ? AppStyle.primaryColor : AppStyle.dividerColor
        }
        subtitleItem: Flow {
            spacing: 10

            Repeater {
                model: [
                    { label: qsTr("id"), value: root.quotationId },
                    { label: qsTr("status"), value: root.status },
                    { label: qsTr("grand_total"), value: root.grandTotal },
                    { label: qsTr("customer_name"), value: root.customerName || qsTr("na") },
                    { label: qsTr("customer_mobile"), value: root.customerMobile || qsTr("na") },
                    { label: qsTr("date"), value: root.transactionDate }
                ].concat(root.validTill ? [{ label: qsTr("valid_to"), value: root.validTill }] : [])

                delegate: Column {
                    required property var modelData

                    spacing: 8
                    Accessible.ignored: true

                    Label {
                        text: modelData.label
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: AppStyle.dimmedTextColor
                    }
                    Label {
                        text: modelData.value
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.bold: true
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
    ColumnLayout {
        AppFlatButton {
            objectName: "quotationPdf_" + root.quotationId
            display: AbstractButton.IconOnly
            icon.source: "qrc:/assets/pdf.svg"
            icon.color: "transparent"
            text: qsTr("download_pdf")
            onClicked: root.downloadRequested(root.index, true)
        }
        AppFlatButton {
            objectName: "quotationExcel_" + root.quotationId
            display: AbstractButton.IconOnly
            icon.source: "qrc:/assets/excel.svg"
            icon.color: "transparent"
            text: qsTr("download_excel")
            onClicked: root.downloadRequested(root.index, false)
        }
    }
}
