import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The approval dialog: a tab per kind of approval offered, the filter row and the selected tab's list
/// (pull down to reload it), and the close button.
ColumnLayout {
    id: root

    required property ApprovalDialog dialog

    readonly property ApprovalBody body: root.dialog.body

    /// The dialog asks to be closed (an approved transaction is being opened, or the close button).
    signal closeRequested()
    /// A notice to show (a translation key).
    signal toastRequested(string key)

    spacing: 8
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    Connections {
        target: root.dialog
        function onCloseRequested() { root.closeRequested(); }
        function onToastRequested(key) { root.toastRequested(key); }
    }

    TabBar {
        id: tabs

        objectName: "approvalTabs"
        Layout.fillWidth: true
        currentIndex: root.dialog.currentIndex

        Repeater {
            model: root.dialog.tabKeys

            delegate: TabButton {
                required property int index
                required property string modelData

                objectName: "approvalTab_" + index
                text: qsTr(modelData)
                width: implicitWidth
                focusPolicy: Qt.StrongFocus
                Accessible.name: text
                Accessible.onPressAction: if (enabled) root.dialog.selectTab(index)
                Keys.onReturnPressed: root.dialog.selectTab(index)
                Keys.onEnterPressed: root.dialog.selectTab(index)
                onClicked: root.dialog.selectTab(index)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true

        ComboBox {
            objectName: "approvalStatus"
            model: root.body.filter.statusKeys.map(key => qsTr(key))
            currentIndex: root.body.filter.statusIndex
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTr(root.body.filter.titleKey)
            onActivated: index => root.body.filter.chooseStatus(index)
        }
        TextField {
            objectName: "approvalSearch"
            Layout.fillWidth: true
            text: root.body.filter.initialSearch
            placeholderText: qsTr(root.body.filter.hintKey)
            horizontalAlignment: Text.AlignLeft
            Accessible.name: qsTr(root.body.filter.hintKey)
            onTextEdited: root.body.filter.edit(text)
            onAccepted: root.body.filter.submit(text)
        }
        AppFlatButton {
            objectName: "approvalRefresh"
            text: qsTr("refresh")
            display: AbstractButton.IconOnly
            icon.source: "qrc:/assets/refresh.svg"
            onClicked: root.body.refresh()
        }
    }

    BusyIndicator {
        objectName: "approvalLoading"
        visible: root.body.area === ApprovalBody.Loading
        running: visible
        Layout.alignment: Qt.AlignHCenter
        Accessible.name: qsTr("loading")
    }
    ColumnLayout {
        visible: root.body.area === ApprovalBody.Error
        Layout.fillWidth: true

        Label {
            objectName: "approvalError"
            text: root.body.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Notification
            Accessible.name: text
        }
        AppFlatButton {
            objectName: "approvalTryAgain"
            text: qsTr("try_again")
            onClicked: root.body.refresh()
        }
    }
    Label {
        objectName: "approvalEmpty"
        visible: root.body.area === ApprovalBody.List && root.body.empty
        text: qsTr(root.body.emptyKey)
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    ListView {
        id: list

        objectName: "approvalList"
        visible: root.body.area === ApprovalBody.List
        model: root.body
        clip: true
        spacing: 6
        boundsBehavior: Flickable.DragOverBounds
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 120
        // Pull down past the top to reload from the first page.
        onDragEnded: {
            if (list.contentY < list.originY - 60)
                root.body.refresh();
        }
        footer: BusyIndicator {
            visible: root.body.pageLoading
            running: visible
            height: visible ? implicitHeight : 0
            width: ListView.view ? ListView.view.width : 0
            Accessible.name: qsTr("loading")
        }

        delegate: ApprovalCard {
            required property int index
            required property var card

            objectName: "approvalCard_" + index
            width: ListView.view.width
            values: card
            invoices: root.body.invoices
            onClicked: root.body.tap(index)
            Component.onCompleted: root.body.rowShown(index)
        }
    }
    AppFlatButton {
        objectName: "approvalClose"
        text: qsTr("close")
        Layout.alignment: Qt.AlignHCenter
        onClicked: root.closeRequested()
    }
}
