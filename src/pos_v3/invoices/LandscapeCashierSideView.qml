// Not bound (ComponentBehavior): Qt 6.4 refuses to create the bound tab pages through their Loaders.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Invoices

/// The cashier side of the landscape sales screen: tabs of the operation mode (the sales screen's item
/// pane, the orders ready to pay, the invoices of "returns"), each list with its search field and reload
/// button, and an opaque layer while an order is loaded into the cart.
Pane {
    id: root

    required property LandscapeCashierSide side
    /// The sales screen's item pane, shown under "item_list_title".
    property Component itemPane
    /// The item pane's catalogue while its tab shows, whose search takes a scan.
    readonly property var catalogue: itemPaneLoader.item?.catalogue ?? null

    objectName: "cashierSide"
    padding: 0
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true
    font.family: AppStyle.fontFamily

    Component {
        id: ordersTab

        CashierOrdersList {
            side: root.side
        }
    }

    Component {
        id: invoicesTab

        ColumnLayout {
            spacing: 8

            CashierSearchRow {
                Layout.fillWidth: true
                name: "invoices"
                hint: "basic_invoice_search_hint"
                initialText: root.side.searchInvoice
                onSearched: text => root.side.searchInvoices(text)
                onReloaded: root.side.reload()
            }
            ListView {
                objectName: "invoicesList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                model: root.side.paidInvoices
                boundsBehavior: Flickable.DragOverBounds
                Component.onCompleted: root.side.invoicesShown(count - 1)
                onDragEnded: {
                    if (contentY < originY - 80)
                        root.side.reload();
                }

                delegate: InvoiceCard {
                    required property var item
                    required property int index

                    width: ListView.view.width
                    card: item
                    showApprovalStatus: root.side.showsApproval(index)
                    hasReturnAction: true
                    allowReturn: root.side.allowsReturn(index)
                    Component.onCompleted: root.side.invoicesShown(index)
                    onReturnRequested: root.side.startReturn(index)
                }

                Label {
                    anchors.centerIn: parent
                    visible: parent.count === 0
                    text: qsTr("no_items")
                    color: AppStyle.dimmedTextColor
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        enabled: !root.side.isBusy
        spacing: 0

        TabBar {
            id: tabs

            objectName: "cashierTabs"
            Layout.fillWidth: true
            // The state holder starts on "ready_to_pay", the bar on its first tab: they agree from the start.
            Component.onCompleted: root.side.tabSettled(currentIndex)
            onCurrentIndexChanged: root.side.tabSettled(currentIndex)

            Repeater {
                model: root.side.tabTitles

                delegate: TabButton {
                    id: tab

                    required property string modelData

                    objectName: "cashierTab_" + modelData
                    text: qsTr(modelData)
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: text
                    Accessible.onPressAction: if (enabled) tab.clicked()
                    Keys.onReturnPressed: tab.clicked()
                    Keys.onEnterPressed: tab.clicked()
                }
            }
        }
        Item {
            id: pages

            readonly property string current: root.side.selectedTab

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 8

            Loader {
                id: itemPaneLoader

                anchors.fill: parent
                active: pages.current === "item_list_title"
                sourceComponent: root.itemPane
            }
            Loader {
                anchors.fill: parent
                active: pages.current === "ready_to_pay"
                sourceComponent: ordersTab
            }
            Loader {
                anchors.fill: parent
                active: pages.current === "returns"
                sourceComponent: invoicesTab
            }
        }
    }

    // While an order is loaded into the cart nothing else can be touched.
    Rectangle {
        objectName: "cashierBusy"
        anchors.fill: parent
        visible: root.side.isBusy
        color: "#EEEEEE"

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
        CustomLoadingIndicator {
            anchors.centerIn: parent
        }
    }
}
