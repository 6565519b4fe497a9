pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Invoices

/// One sales order on a white card: its payment status (or, with showApprovalStatus, its approval),
/// its prepayment state and amounts. Pressing the card chooses the order; "stop" is offered on request.
Rectangle {
    id: root

    /// The OrderCardData shown.
    required property var card
    property bool showApprovalStatus: false
    property bool hasStopAction: false

    signal chosen()
    signal stopRequested()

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
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
    }

    ColumnLayout {
        id: content

        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            margins: 12
        }
        spacing: 8

        AbstractButton {
            id: details

            objectName: "orderCard_" + root.card.id
            Layout.fillWidth: true
            implicitHeight: summary.implicitHeight
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: root.card.id + ", " + status.text + ", " + root.card.customerName + ", "
                             + InvoiceViews.amountText(root.card.grandTotal) + " " + root.card.currency
            Accessible.onPressAction: if (enabled) details.clicked()
            Keys.onReturnPressed: details.clicked()
            Keys.onEnterPressed: details.clicked()
            onClicked: root.chosen()

            background: Rectangle {
                color: "transparent"
                radius: 6
                border.width: details.visualFocus ? 2 : 0
                border.color: AppStyle.primaryColor
            }

            contentItem: Column {
                id: summary

                spacing: 8

                Row {
                    spacing: 12

                    Label {
                        id: status

                        text: root.showApprovalStatus ? (root.card.approvalStatus.length > 0 ? root.card.approvalStatus : "NA")
                                                      : root.card.statusTitle
                        textFormat: Text.PlainText
                        color: root.showApprovalStatus ? root.card.approvalColor : root.card.statusColor
                        font.weight: Font.Bold
                        Accessible.ignored: true
                    }
                    Label {
                        objectName: "orderPrepayment"
                        visible: root.card.prepaymentStatus.length > 0
                        text: root.card.prepaymentStatus
                        textFormat: Text.PlainText
                        color: root.card.prepaymentColor
                        font.weight: Font.Bold
                        Accessible.ignored: true
                    }
                }
                Grid {
                    id: table

                    readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns

                    objectName: "orderCells"
                    width: details.width
                    // Three a row where there is room, two on a phone held upright.
                    columns: ContextExtensions.isLandscape || ContextExtensions.isTablet ? 3 : 2
                    columnSpacing: 8
                    rowSpacing: 8

                    Cell {
                        width: table.cellWidth
                        label: qsTr("order_number")
                        value: root.card.id
                    }
                    Cell {
                        width: table.cellWidth
                        label: qsTr("posting_date")
                        value: root.card.dateText
                    }
                    Cell {
                        width: table.cellWidth
                        label: qsTr("customer_name")
                        value: root.card.customerName
                    }
                    Cell {
                        objectName: "orderMobile"
                        width: table.cellWidth
                        label: qsTr("customer_mobile")
                        value: root.card.customerMobile
                    }
                    Cell {
                        width: table.cellWidth
                        label: qsTr("grand_total")
                        value: InvoiceViews.amountText(root.card.grandTotal) + " " + root.card.currency
                    }
                    Cell {
                        objectName: "orderOutstanding"
                        width: table.cellWidth
                        label: qsTr("outstanding")
                        value: InvoiceViews.amountText(root.card.outstandingAmount) + " " + root.card.currency
                    }
                }
            }
        }
        Button {
            id: stop

            objectName: "orderStop_" + root.card.id
            visible: root.hasStopAction
            text: qsTr("stop")
            focusPolicy: Qt.StrongFocus
            Accessible.name: text
            Accessible.onPressAction: if (enabled) stop.clicked()
            Keys.onReturnPressed: stop.clicked()
            Keys.onEnterPressed: stop.clicked()
            onClicked: root.stopRequested()

            KeyboardFocusRing {
                control: stop
            }
        }
    }
}
