import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The catalogue item the cashier opened: its title, "add to cart" and "close".
ColumnLayout {
    id: root

    required property SalesScreenController sales

    objectName: "itemDetails"

    Label {
        Layout.fillWidth: true
        text: root.sales.selectedItemTitle
        textFormat: Text.PlainText
        font.bold: true
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    RowLayout {
        AppFlatButton {
            objectName: "itemDetailsClose"
            text: qsTr("close")
            onClicked: root.sales.closeItemDetails()
        }
        AppFlatButton {
            objectName: "itemDetailsAdd"
            text: qsTr("add_to_cart")
            onClicked: root.sales.addSelectedItem()
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
