pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Invoices

/// One invoice on a white card: its status, five label/value cells and the "print" and "return"
/// actions. Pressing the card asks for the invoice's PDF page.
Rectangle {
    id: root

    /// The InvoiceCardData shown.
    required property var card
    /// Three cells a row (landscape or a tablet) or two.
    property bool wide: false
    property bool hasReturnAction: false
    property bool allowReturn: true
    /// The approval status in the head row in place of the payment status (the cashier's list).
    property bool showApprovalStatus: false

    signal openRequested()
    signal printRequested()
    signal returnRequested()

    readonly property bool showsReturn: InvoiceViews.showsReturn(root.card, root.hasReturnAction, root.allowReturn)

    implicitHeight: content.implicitHeight + 24
    radius: 10
    color: "white"
    border.width: 1
    border.color: AppStyle.dividerColor

    component Cell: Column {
        id: cell

        required property string label
        required property string value

        spacing: 2

        Label {
            width: cell.width
            text: cell.label
            textFormat: Text.PlainText
            color: AppStyle.dimmedTextColor
            font.pixelSize: 12
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
        Label {
            width: cell.width
            text: cell.value.length > 0 ? cell.value : qsTr("NA")
            textFormat: Text.PlainText
            color: AppStyle.textColor
            font.pixelSize: 14
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
    }

    component ActionButton: AbstractButton {
        id: action

        focusPolicy: Qt.StrongFocus
        padding: 6
        leftPadding: 16
        rightPadding: 16
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: if (enabled) action.clicked()
        Keys.onReturnPressed: action.clicked()
        Keys.onEnterPressed: action.clicked()

        contentItem: Label {
            text: action.text
            textFormat: Text.PlainText
            color: AppStyle.successTextColor
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }
        background: Rectangle {
            radius: 6
            color: action.down ? "#E6F8EB" : "transparent"
            border.width: action.visualFocus ? 3 : 1
            border.color: AppStyle.successTextColor
        }
    }

    Column {
        id: content

        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            margins: 12
        }
        spacing: 10

        AbstractButton {
            id: details

            objectName: "invoiceCard_" + root.card.id
            width: parent.width
            implicitHeight: summary.implicitHeight
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("details") + ": " + root.card.id + ", " + statusText.text + ", "
                             + root.card.customerName + ", " + root.card.grandTotalText
            Accessible.onPressAction: if (enabled) details.clicked()
            Keys.onReturnPressed: details.clicked()
            Keys.onEnterPressed: details.clicked()
            onClicked: root.openRequested()

            background: Rectangle {
                color: "transparent"
                radius: 6
                border.width: details.visualFocus ? 2 : 0
                border.color: AppStyle.primaryColor
            }

            contentItem: Column {
                id: summary

                spacing: 8

                // As wide as the card, so that Arabic starts it at the right.
                Row {
                    width: summary.width
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: statusText.color
                    }
                    Label {
                        id: statusText

                        objectName: "invoiceStatus"
                        text: root.showApprovalStatus ? root.card.approvalText : root.card.statusTitle
                        textFormat: Text.PlainText
                        // The status's own colour, darkened where it would not read on the white card.
                        color: ColorContrast.readableAgainst(root.showApprovalStatus ? root.card.approvalColor
                                                                                     : root.card.statusColor, "white")
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        Accessible.ignored: true
                    }
                }
                Grid {
                    id: table

                    readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns

                    objectName: "invoiceTable"
                    width: details.width
                    columns: InvoiceViews.cellsPerRow(root.wide)
                    columnSpacing: 8
                    rowSpacing: 8
                    Accessible.ignored: true

                    Cell {
                        width: table.cellWidth
                        label: qsTr("invoice_number")
                        value: root.card.id
                    }
                    Cell {
                        width: table.cellWidth
                        label: qsTr("posting_date")
                        value: root.card.postingDateText
                    }
                    Cell {
                        width: table.cellWidth
                        label: qsTr("customer_name")
                        value: root.card.customerName
                    }
                    Cell {
                        width: table.cellWidth
                        label: qsTr("customer_mobile")
                        value: root.card.customerMobile
                    }
                    Cell {
                        width: table.cellWidth
                        label: qsTr("grand_total")
                        value: root.card.grandTotalText
                    }
                }
            }
        }
        Row {
            width: content.width
            spacing: 8

            ActionButton {
                objectName: "invoicePrint_" + root.card.id
                text: qsTr("print")
                onClicked: root.printRequested()
            }
            ActionButton {
                objectName: "invoiceReturn_" + root.card.id
                visible: root.showsReturn
                text: qsTr("return")
                onClicked: root.returnRequested()
            }
        }
    }
}
