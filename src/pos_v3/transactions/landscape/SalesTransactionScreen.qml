import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Invoices
import VexaSell.Pos

/// The screen on which a sale or a return is built, paid and printed. Landscape (wider than tall): the
/// side pane (catalogue, line editor, item, checkout; for a user who takes payment the cashier side's
/// orders and invoices) beside the main pane (customer, cart, totals,
/// actions) and the keyboard map; portrait: one column with the line editor in a sheet. Both layouts
/// bind the same holders, so turning the window keeps the sale, the editor and what was typed.
///
/// Slots for the views of other areas: `customerView` (the customer chip and selector, above the cart)
/// and `checkoutView` (the checkout's form; the screen keeps its action in sight under it), each a
/// Component given `sales` (the screen's SalesScreenController) and `controller`.
AppDirectionalScaffold {
    id: root

    /// The SalesTransactionController, made and owned by the composition root.
    required property QtObject controller
    property Component customerView: null
    property Component checkoutView: null
    /// The stored quotations' entry: a button given `sales` (the screen's SalesScreenController).
    property url quotationListEntry
    /// The POS drawer's C++ half (a PosScreenDrawer) given by the opener; none shows no menu.
    property QtObject drawerPage: null
    /// The sales controller's dialogs (a SalesScreenDialogs) given by the opener: the screen draws the date
    /// chooser they ask for.
    property QtObject salesDialogs: null
    readonly property bool landscape: width > height
    readonly property SalesScreenController sales: screen

    objectName: "salesTransactionScreen"
    title: qsTr(screen.titleKey)
    focus: true
    // The sale being built is dropped only once the cashier agreed.
    asksBeforeLeaving: true
    onLeaveRequested: screen.leave()
    asksBeforeClosingWindow: true
    onWindowCloseRequested: screen.closeWindow()
    Component.onCompleted: {
        screen.load();
        root.forceActiveFocus();
    }
    // Shown (pushed, or uncovered again), the screen hears the keys without a click first.
    StackView.onActivated: {
        if (_private.focusNowhere(root.Window.window) || !root.Window.activeFocusItem.visible)
            root.forceActiveFocus();
        _private.settleKeys();
    }

    // Keys left on no control (a dialog closed, a click that no control took, the focused row made anew)
    // come back, so that the screen's keys work; the panes' last control is followed for that.
    Connections {
        target: root.Window.window

        function onActiveFocusItemChanged() {
            const window = root.Window.window;
            if (!window)
                return;
            // Keys left nowhere are a closing dialog's to give back first, once it has gone.
            if (_private.focusNowhere(window))
                settleLater.restart();
            else if (_private.keysResting(window))
                Qt.callLater(_private.settleKeys);
            else
                _private.followFocus(window.activeFocusItem);
        }
    }
    Timer {
        id: settleLater

        interval: 250
        onTriggered: _private.settleKeys()
    }

    // The date chooser that the sales controller's dialogs ask for (the due date).
    Connections {
        target: root.salesDialogs
        ignoreUnknownSignals: true

        function onDatePickerRequested(id, first, last, initial) {
            dateChooser.createObject(root, { requestId: id, first: first, last: last, initial: initial });
        }
    }
    Component {
        id: dateChooser

        DateChooserDialog {
            property int requestId

            Component.onCompleted: open()
            onFinished: result => {
                root.salesDialogs.datePicked(requestId, result instanceof Date ? result : new Date(NaN));
                destroy();
            }
        }
    }

    SalesScreenController {
        id: screen

        controller: root.controller
        keyScope: root
        scanField: _private.catalogue()?.searchField ?? null
        // Ready for the first item once the catalogue is there, and again after a change of shape.
        onScanFieldChanged: _private.settleKeys()
        onDiscountDialogRequested: dialog => discountDialog.createObject(root, { details: dialog })
        onShortcutHelpRequested: helpDialog.open()
        onHeldTransactionsRequested: dialog => heldDialog.createObject(root, { dialog: dialog })
        onLogHistoryRequested: Navigation.normalNavigate(Qt.url("qrc:/qt/qml/VexaSell/App/LogHistoryScreen.qml"), {}, null)
        onBackRequested: Navigation.goBack(undefined)
        onWindowCloseAgreed: Navigation.closeWindow()
        onFocusSearchRequested: _private.catalogue()?.searchField.forceActiveFocus()
        onFocusListRequested: items => {
            const list = items ? _private.catalogue()?.list : _private.cartList();
            if (list) {
                list.positionViewAtBeginning();
                list.forceActiveFocus();
            }
        }
        onScrollRequested: delta => {
            const catalogueList = _private.catalogue()?.list ?? null;
            const list = catalogueList && catalogueList.activeFocus ? catalogueList : _private.cartList();
            if (list)
                list.contentY = Math.max(list.originY, Math.min(list.contentY + delta, list.originY + list.contentHeight - list.height));
        }
    }

    QtObject {
        id: _private

        readonly property bool busy: screen.busy
        /// The control of the panes that had the keys last, but for the line editor's, and the list it lay
        /// in, which takes them in its place once the server's validation has made its row anew.
        property Item lastInPanes: null
        property Item lastListInPanes: null

        // Inert panes take the keys away (a validation after each "+" on a row): they come back.
        onBusyChanged: {
            if (!busy)
                settleKeys();
        }
        function followFocus(focused: Item): void {
            if (!within(focused, body) || (screen.sidePane === "editor" && within(focused, sideLoader)))
                return;
            lastInPanes = focused;
            lastListInPanes = [cartList(), catalogue()?.list ?? null].find(list => list && within(focused, list)) ?? null;
        }
        function within(item: Item, area: Item): bool {
            for (let parent = item; parent; parent = parent.parent) {
                if (parent === area)
                    return true;
            }
            return false;
        }

        /// No control has the focus: none does, or only something round the screen (the window's root, the
        /// navigator, where a click that no control took leaves it).
        function focusNowhere(window: var): bool {
            const focused = window.activeFocusItem;
            for (let around = root.parent; around; around = around.parent) {
                if (around === focused)
                    return true;
            }
            return focused === null || focused.parent === null;
        }
        /// No control has the keys: they rest nowhere, or in the screen on no control (the screen itself,
        /// a pane's loader or a list whose focused row went away), never in a dialog or another page.
        function keysResting(window: var): bool {
            if (window === null)
                return false;
            const focused = window.activeFocusItem;
            return focusNowhere(window) || (within(focused, root) && !focused.activeFocusOnTab);
        }
        /// Keys that rest on the shown screen, or nowhere, go back where they were in the panes (a line's
        /// editor closed, a validation ended, a dialog gone), else to the item search, where a scan lands
        /// (the screen opened, its shape changed), else to the screen itself, whose keys then still work.
        function settleKeys(): void {
            const window = root.Window.window;
            const shown = root.StackView.view === null || root.StackView.status === StackView.Active;
            if (!window || !shown || !keysResting(window))
                return;
            const control = lastInPanes ?? lastListInPanes?.currentItem ?? screen.scanField;
            if (control && control.visible && control.enabled)
                control.forceActiveFocus(Qt.OtherFocusReason);
            else if (focusNowhere(window))
                root.forceActiveFocus();
        }

        function catalogue(): var {
            return root.landscape ? (sideLoader.item?.catalogue ?? null) : (portraitLoader.item?.catalogue ?? null);
        }
        function cartList(): var {
            const pane = root.landscape ? mainLoader.item : portraitLoader.item;
            return pane ? pane.cartList : null;
        }
    }

    appBar: CustomAppBar {
        title: root.title

        // Portrait shows the sync count in its status bar and the held sales in its floating actions.
        Label {
            objectName: "syncStatus"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.landscape
            text: screen.unsyncedCount < 1 ? "\u2713\u2713" : qsTr("unsynced") + ": " + screen.unsyncedCount
            color: AppStyle.successTextColor
            font.bold: true
            Accessible.role: Accessible.StaticText
            Accessible.name: screen.unsyncedCount < 1 ? qsTr("synced") : text
        }
        Loader {
            id: quotationListSlot

            objectName: "quotationListSlot"
            anchors.verticalCenter: parent.verticalCenter
            // Portrait opens the list from its floating actions. A hidden entry takes no room from the title.
            visible: root.landscape
            width: item && item.visible ? item.implicitWidth : 0
            active: root.quotationListEntry.toString().length > 0
            source: root.quotationListEntry
            onLoaded: item.sales = screen
        }
        AppBarButton {
            objectName: "reloadMasterData"
            text: qsTr("reload_master_data")
            icon.source: "qrc:/assets/refresh.svg"
            onClicked: screen.reloadMasterData(false)
            onPressAndHold: screen.reloadMasterData(true)
        }
        AppBarButton {
            objectName: "onlineToggle"
            text: screen.online ? qsTr("online") : qsTr("offline")
            display: AbstractButton.TextOnly
            enabled: !screen.forceOnlineMode
            Material.foreground: screen.online ? AppStyle.successTextColor : AppStyle.errorColor
            ToolTip.visible: hovered || visualFocus
            ToolTip.text: screen.onlineToggleText
            Accessible.description: screen.onlineToggleText
            onClicked: screen.toggleOnlineMode()
        }
        AppBarButton {
            objectName: "heldTransactions"
            text: qsTr("all_held_transactions")
            display: AbstractButton.TextOnly
            visible: screen.showHold && root.landscape
            enabled: screen.holdingAllowed
            onClicked: screen.openHeldTransactions()
        }
        AppBarButton {
            objectName: "closeShift"
            text: qsTr("close_shift")
            icon.source: "qrc:/assets/close_shift.svg"
            display: root.landscape ? AbstractButton.TextBesideIcon : AbstractButton.IconOnly
            ToolTip.visible: hovered || visualFocus
            ToolTip.text: text
            enabled: !screen.busy
            onClicked: screen.closeShift()
        }
        AppBarButton {
            objectName: "viewDatabase"
            text: qsTr("view_database")
            display: AbstractButton.TextOnly
            visible: root.landscape && root.drawerPage !== null
            onClicked: root.drawerPage.viewDatabase()
        }
        AppBarButton {
            id: menuButton

            objectName: "posDrawerMenu"
            text: qsTr("open_menu")
            icon.source: "qrc:/assets/menu.svg"
            visible: root.drawerPage !== null
            onClicked: posDrawer.item.open()
        }
        AppBarButton {
            objectName: "shortcutHelp"
            text: qsTr("shortcut_quick_help")
            display: AbstractButton.TextOnly
            visible: root.landscape
            onClicked: helpDialog.open()
        }
    }

    Item {
        anchors.fill: parent

        BusyIndicator {
            objectName: "salesLoading"
            anchors.centerIn: parent
            visible: screen.stateName === "loading" && screen.loadingError.length === 0
            running: visible
        }
        Label {
            objectName: "salesLoadingError"
            anchors.centerIn: parent
            visible: screen.loadingError.length > 0
            text: screen.loadingError
            textFormat: Text.PlainText
            color: AppStyle.errorColor
            Accessible.role: Accessible.Notification
            Accessible.name: text
        }

        Item {
            id: body

            anchors.fill: parent
            visible: screen.stateName !== "loading"
            enabled: !screen.busy
            opacity: screen.busy ? 0.5 : 1

            RowLayout {
                anchors.fill: parent
                visible: root.landscape
                spacing: 0

                Loader {
                    id: sideLoader

                    objectName: "sidePane"
                    Layout.preferredWidth: Math.max(360, root.width * 0.3)
                    Layout.fillHeight: true
                    active: root.landscape && body.visible
                    // A user who takes payment has the cashier side, which gives way to the checkout.
                    sourceComponent: screen.cashierSide.landscapeSide && screen.sidePane !== "checkout" ? cashierSidePane : salesSidePane
                }
                Loader {
                    id: mainLoader

                    objectName: "mainPane"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    active: root.landscape && body.visible
                    sourceComponent: SalesMainPane {
                        sales: screen
                        customerView: root.customerView
                        controller: root.controller
                        cashierDialogs: cashierDialogHost
                    }
                }
            }
            Loader {
                id: portraitLoader

                objectName: "portraitPane"
                anchors.fill: parent
                active: !root.landscape && body.visible
                sourceComponent: SalesPortraitPane {
                    sales: screen
                    quotationList: quotationListSlot.item
                    customerView: root.customerView
                    checkoutView: root.checkoutView
                    controller: root.controller
                    cashierDialogs: cashierDialogHost
                }
            }
        }
        BusyIndicator {
            objectName: "salesBusy"
            anchors.centerIn: parent
            visible: screen.busy
            running: visible
            Accessible.name: qsTr("loading")
        }
    }

    // The drawer is the client's (VexaSell.App), so it is loaded by its address.
    Loader {
        id: posDrawer

        anchors.fill: parent
        Component.onCompleted: {
            if (root.drawerPage)
                setSource("qrc:/qt/qml/VexaSell/PosHome/PosScreenDrawerView.qml",
                          { page: root.drawerPage, screen: root, menuButton: menuButton });
        }
    }
    Component {
        id: salesSidePane

        SalesSidePane {
            sales: screen
            checkoutView: root.checkoutView
            controller: root.controller
        }
    }
    Component {
        id: cashierSidePane

        LandscapeCashierSideView {
            side: screen.cashierSide.landscapeSide
            itemPane: salesSidePane
        }
    }

    SalesCashierDialogs {
        id: cashierDialogHost

        side: screen.cashierSide
    }

    Component {
        id: discountDialog

        TransactionDiscountDialog {
            onClosed: screen.discountDialogClosed()
        }
    }

    Component {
        id: heldDialog

        // The held sales, three quarters of the screen high in either orientation.
        Popup {
            id: heldPopup

            required property HeldTransactionsDialog dialog

            objectName: "heldTransactionsDialog"
            modal: true
            focus: true
            anchors.centerIn: Overlay.overlay
            width: Math.min(root.width - 32, 560)
            height: root.height * 0.75
            padding: 16
            Component.onCompleted: open()
            onAboutToShow: heldFocusReturn.record(parent.Window.window)
            onClosed: {
                heldFocusReturn.giveBack();
                destroy();
            }

            FocusReturn {
                id: heldFocusReturn
            }
            Component.onDestruction: screen.heldTransactionsClosed()

            contentItem: HeldTransactionsView {
                dialog: heldPopup.dialog
                Accessible.role: Accessible.Dialog
                Accessible.name: qsTr("all_held_transactions")
                onCloseRequested: heldPopup.close()
            }
        }
    }

    Popup {
        id: helpDialog

        objectName: "shortcutHelpDialog"
        modal: true
        focus: true
        anchors.centerIn: Overlay.overlay
        padding: 16
        onAboutToShow: helpFocusReturn.record(parent.Window.window)
        onClosed: helpFocusReturn.giveBack()

        FocusReturn {
            id: helpFocusReturn
        }

        contentItem: ColumnLayout {
            Accessible.role: Accessible.Dialog
            Accessible.name: qsTr("shortcut_quick_help")
            LayoutMirroring.enabled: AppDirectionality.isRightToLeft
            LayoutMirroring.childrenInherit: true

            ShortcutHelpTable {
                objectName: "shortcutHelpTable"
                rows: screen.shortcutHelpRows
                Layout.preferredWidth: Math.min(root.width - 64, 560)
                Layout.preferredHeight: Math.min(root.height - 160, 520)
            }
            AppFlatButton {
                objectName: "shortcutHelpClose"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("close")
                onClicked: helpDialog.close()
            }
        }
    }
}
