pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing
import VexaSell.Invoices
import VexaSell.Prepayments

/// The orders whose prepayment has been paid: a search field and a refresh button above their cards.
/// Choosing a card hands the order to the cubit, which closes the list first; the opener shows it as a
/// dialog in landscape and a sheet in portrait, and closes it on the cubit's closeRequested.
Pane {
    id: root

    required property PrepaymentsCubit controller

    objectName: "prepaidOrders"
    padding: 8
    // Shown in a dialog or a sheet, outside any page: it mirrors itself.
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true
    font.family: AppStyle.fontFamily
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("prepayments")

    Component.onCompleted: root.controller.orders.loadFirstPage()
    // The opener may let the cubit go first.
    Component.onDestruction: root.controller?.close()

    ListingSearchField {
        id: search

        initialText: root.controller.searchText
        trim: true
        onSearchRequested: text => root.controller.search(text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            TextField {
                objectName: "prepaidSearchField"
                Layout.fillWidth: true
                text: search.boxText
                placeholderText: qsTr("basic_order_search_hint")
                horizontalAlignment: Text.AlignLeft
                selectByMouse: true
                Accessible.name: qsTr("basic_order_search_hint")
                onTextEdited: search.edit(text)
                onAccepted: search.submit()
                Keys.onEscapePressed: search.clear()
            }
            AppFlatButton {
                objectName: "prepaidRefresh"
                display: AbstractButton.IconOnly
                text: qsTr("refresh")
                icon.source: "qrc:/assets/refresh.svg"
                onClicked: root.controller.refresh()
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "prepaidError"
                anchors.centerIn: parent
                width: parent.width - 16
                visible: root.controller.state.isError
                text: root.controller.state.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: AppStyle.errorColor
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            Label {
                objectName: "prepaidEmpty"
                anchors.centerIn: parent
                visible: !root.controller.state.isError && root.controller.orders.status === PagedListModel.NoItemsFound
                text: qsTr("no_items")
                color: AppStyle.dimmedTextColor
            }
            CustomLoadingIndicator {
                anchors.centerIn: parent
                visible: root.controller.orders.status === PagedListModel.LoadingFirstPage
            }
            ListView {
                id: list

                objectName: "prepaidList"
                anchors.fill: parent
                visible: !root.controller.state.isError
                clip: true
                spacing: 8
                model: root.controller.orders
                boundsBehavior: Flickable.DragOverBounds
                // Pulling the list down reads it again from its first page.
                onDragEnded: {
                    if (contentY < originY - 80)
                        root.controller.refresh();
                }

                delegate: OrderCard {
                    required property var item
                    required property int index

                    width: ListView.view.width
                    card: item
                    Component.onCompleted: root.controller.orders.rowShown(index)
                    onChosen: root.controller.choose(index)
                }
            }
        }
    }
}
