import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The checkout's action: pay ("create", "pay_advance"), or once the sale is stored, send it again (a
/// failed submission) or print its receipt again with the count of prints on a badge. Under the
/// checkout's form, and in portrait pinned under the scrolling column, so that it is always in sight.
ColumnLayout {
    id: root

    required property SalesScreenController sales

    spacing: 8

    AppFlatButton {
        objectName: "payButton"
        Layout.fillWidth: true
        visible: root.sales.showPay
        enabled: root.sales.canPay
        text: qsTr(root.sales.payTextKey)
        onClicked: root.sales.pay()
    }
    AppFlatButton {
        id: reprintButton

        objectName: "reprintButton"
        Layout.fillWidth: true
        visible: root.sales.showPrint
        enabled: !root.sales.busy
        text: root.sales.printCount > 0 ? qsTr("reprint") : qsTr("print")
        Accessible.description: root.sales.printCount > 0 ? String(root.sales.printCount) : ""
        onClicked: root.sales.printAgain()

        // The counter badge: how often the receipt was printed.
        Rectangle {
            objectName: "printCountBadge"
            visible: root.sales.printCount > 0
            width: 22
            height: 22
            radius: 11
            color: AppStyle.primaryColor
            anchors.top: parent.top
            anchors.topMargin: -10
            x: AppDirectionality.isRightToLeft ? 8 : parent.width - width - 8

            Label {
                anchors.centerIn: parent
                text: root.sales.printCount
                color: "white"
                font.bold: true
                font.pixelSize: 11
            }
        }
    }
}
