import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The pick slip before it prints: a row per cart line (item code, name, quantity, picking location or
/// "NA"), "no_items" without lines, and the print button when the opener gives one.
ColumnLayout {
    id: root

    required property PickSlipPreview preview

    spacing: 8
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    Label {
        objectName: "pickSlipEmpty"
        visible: root.preview.empty
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("no_items")
    }
    RowLayout {
        visible: !root.preview.empty
        Layout.fillWidth: true

        Repeater {
            model: ["item_code", "item_name", "qty", "picking_location"]

            delegate: Label {
                required property string modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr(modelData).toUpperCase()
                font.bold: true
                // A narrow window breaks a long heading rather than cutting it.
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.ColumnHeader
                Accessible.name: qsTr(modelData)
            }
        }
    }
    ListView {
        objectName: "pickSlipRows"
        visible: !root.preview.empty
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: contentHeight
        clip: true
        model: root.preview

        delegate: ItemDelegate {
            id: row

            required property int index
            required property string itemCode
            required property string itemName
            required property string quantity
            required property string location

            objectName: "pickSlipRow_" + index
            width: ListView.view.width
            focusPolicy: root.preview.rowsTappable ? Qt.StrongFocus : Qt.NoFocus
            hoverEnabled: true
            Accessible.role: Accessible.ListItem
            Accessible.name: [itemCode, itemName, quantity, location].join(", ")
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: root.preview.tap(index)

            contentItem: RowLayout {
                Repeater {
                    model: [row.itemCode, row.itemName, row.quantity, row.location]

                    delegate: Label {
                        required property string modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
    AppFlatButton {
        objectName: "printPickSlip"
        visible: root.preview.showPrintButton
        enabled: root.preview.printEnabled && !root.preview.printLoading
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("print_pick_slip")
        onClicked: root.preview.print()
    }
}
