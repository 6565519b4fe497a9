import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The transaction's totals and its discount link.
GridLayout {
    id: root

    required property SalesScreenController sales

    columns: 2
    columnSpacing: 12

    Label {
        text: qsTr("net_total")
    }
    Label {
        objectName: "netTotal"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        text: root.sales.netTotalText
    }
    Label {
        text: qsTr("tax")
    }
    Label {
        objectName: "taxTotal"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        text: root.sales.taxText
    }
    AppLink {
        objectName: "discountLink"
        enabled: root.sales.canDiscount
        text: qsTr("discount")
        onActivated: root.sales.openDiscount()
    }
    Label {
        objectName: "discountTotal"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        text: root.sales.discountText
    }
    Label {
        text: qsTr("grand_total")
        font.bold: true
    }
    Label {
        objectName: "grandTotal"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        text: root.sales.grandTotalText
        font.bold: true
    }
}
