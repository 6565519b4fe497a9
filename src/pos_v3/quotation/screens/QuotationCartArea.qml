import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.Quotation

/// The quotation's cart, its count of items and pieces, its discount and its totals; a picture while it
/// is empty. It is inert until a customer is chosen (a tap or a key then asks for one).
WidgetDisabler {
    id: root

    required property QuotationDesk desk
    required property SalesScreenController sales
    property bool portrait: false
    readonly property alias cartList: cartView.list

    objectName: "quotationCartArea"
    // A cashier's portrait cart does not wait for a customer.
    disabled: !root.desk.hasCustomer && !(root.portrait && root.desk.cashier)
    tappableWhileDisabled: true
    accessibleName: qsTr("select_customer_first")
    onDisabledTapped: root.desk.askForCustomer(root.portrait)
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        width: root.width
        height: root.portrait ? implicitHeight : root.height
        spacing: 8

        Image {
            objectName: "quotationEmptyCart"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 220
            Layout.preferredWidth: 220
            visible: !root.portrait && root.sales.lineCount === 0
            source: "qrc:/assets/no_requests_image.svg"
            sourceSize.height: 220
            fillMode: Image.PreserveAspectFit
            Accessible.ignored: true
        }
        CartView {
            id: cartView

            Layout.fillWidth: true
            Layout.fillHeight: !root.portrait
            visible: root.sales.lineCount > 0
            portrait: root.portrait
            cart: root.sales.cart
        }
        RowLayout {
            Layout.fillWidth: true
            visible: root.sales.lineCount > 0

            Label {
                objectName: "quotationPieces"
                Layout.fillWidth: true
                text: root.desk.piecesText
                color: AppStyle.dimmedTextColor
                horizontalAlignment: Text.AlignLeft
            }
            // Portrait always offers it; landscape not to a cashier, nor over a loaded order.
            AppFlatButton {
                objectName: "quotationAddDiscount"
                visible: root.portrait || root.desk.discountOffered
                enabled: root.sales.canDiscount
                text: qsTr("add_discount")
                onClicked: root.desk.addDiscount()
            }
        }
        SalesTotals {
            Layout.fillWidth: true
            visible: root.sales.lineCount > 0
            sales: root.sales
        }
        Item {
            Layout.fillHeight: !root.portrait
            visible: !root.portrait
        }
    }
}
