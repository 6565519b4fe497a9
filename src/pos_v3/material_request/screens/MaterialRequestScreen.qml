pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.MaterialRequest

/// The inward or outward requests of the POS profile: the filter pane and the paged requests (a list in
/// portrait, two columns in landscape), refreshed by the app bar's button or by pulling the list down.
/// A failed page shows its message with a retry. A card opens the request's details; back on the list
/// its lines leave the cart.
///
/// The opener pushes this page with `page`, the screen's C++ half (MaterialRequestListPage), and deletes
/// it once the page has closed it.
AppDirectionalScaffold {
    id: root

    required property MaterialRequestListPage page
    readonly property GetMaterialRequestsCubit requests: page.requests
    readonly property PagedListModel list: page.list
    readonly property bool landscape: width > height
    readonly property bool failed: list.status === PagedListModel.FirstPageError || list.status === PagedListModel.NextPageError

    objectName: "materialRequestScreen"
    title: qsTr(page.titleKey)

    Component.onCompleted: root.list.loadFirstPage()
    Component.onDestruction: root.page.close()

    function openRequest(id: string) {
        Navigation.normalNavigate(Qt.resolvedUrl("MaterialRequestDetailsScreen.qml"),
                                  { page: root.page, requestId: id }, () => root.page.detailsClosed());
    }

    appBar: CustomAppBar {
        title: root.title

        AppBarButton {
            objectName: "materialRequestRefresh"
            text: qsTr("refresh")
            icon.source: "qrc:/assets/refresh.svg"
            onClicked: root.page.refresh()
        }
    }

    MaterialRequestDialogsHost {
        dialogs: root.page.dialogs
    }

    WidgetDisabler {
        anchors.fill: parent
        disabled: root.requests.state.isStopping
        disabledOpacity: 1

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12

            ColumnLayout {
                objectName: "materialRequestListFailure"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: root.failed
                spacing: 12

                Item {
                    Layout.fillHeight: true
                }
                Label {
                    objectName: "materialRequestListError"
                    Layout.fillWidth: true
                    text: root.list.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: AppStyle.primaryTextColor
                    Accessible.role: Accessible.Notification
                    Accessible.name: text
                }
                AppButton2 {
                    objectName: "materialRequestListRetry"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("retry")
                    onClicked: root.list.retry()
                }
                Item {
                    Layout.fillHeight: true
                }
            }

            MaterialRequestFilter {
                Layout.fillWidth: true
                visible: !root.failed
                page: root.page
            }

            GridView {
                id: cards

                objectName: "materialRequestList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !root.failed
                clip: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.DragOverBounds
                cellWidth: root.landscape ? width / 2 : width
                cellHeight: 220
                model: root.list
                Accessible.role: Accessible.List
                Accessible.name: root.title
                onActiveFocusChanged: {
                    if (activeFocus && currentItem)
                        currentItem.forceActiveFocus();
                }
                // Pulling the list down reads it again.
                onDragEnded: {
                    if (contentY < -80)
                        root.list.refresh();
                }

                delegate: MaterialRequestCard {
                    width: cards.cellWidth - 8
                    height: cards.cellHeight - 8
                    page: root.page
                    onOpened: id => root.openRequest(id)
                }

                Label {
                    objectName: "materialRequestNoItems"
                    anchors.centerIn: parent
                    visible: root.list.status === PagedListModel.NoItemsFound
                    text: qsTr("no_items")
                    color: AppStyle.dimmedTextColor
                }
                CustomLoadingIndicator {
                    anchors.centerIn: parent
                    visible: root.list.status === PagedListModel.LoadingFirstPage
                }
            }
        }
    }
}
