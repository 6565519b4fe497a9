import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The standard indicators of a paged list: for the first page (`nextPage` false) the loading indicator,
/// `nothingFoundText` or the failure with "try_again"; for a later page (`nextPage` true, under the rows)
/// the loading indicator or the failure with "try_again". Failures and "nothing found" are announced.
Column {
    id: root

    required property PagedListModel list
    required property bool nextPage
    property string nothingFoundText: qsTr("no_items_found")

    readonly property bool loading: list.status === (nextPage ? PagedListModel.LoadingNextPage : PagedListModel.LoadingFirstPage)
    readonly property bool failed: list.status === (nextPage ? PagedListModel.NextPageError : PagedListModel.FirstPageError)
    readonly property bool nothingFound: !nextPage && list.status === PagedListModel.NoItemsFound

    visible: loading || failed || nothingFound
    spacing: 8

    CustomLoadingIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.loading
    }
    Label {
        objectName: "pagingMessage"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.failed || root.nothingFound
        width: Math.min(implicitWidth, root.parent ? root.parent.width - 32 : implicitWidth)
        text: root.nothingFound ? root.nothingFoundText : root.list.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: root.failed ? AppStyle.errorColor : AppStyle.greyColor
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }
    AppButton2 {
        objectName: "pagingRetry"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.failed
        width: implicitHeight * 3
        text: qsTr("try_again")
        onClicked: root.list.retry()
    }
}
