import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.Quotation

/// The page on which one quotation is built, validated, submitted and exported. Landscape (wider than
/// tall): the side pane (catalogue, line editor, item, offers or export choice) beside the main pane
/// (customer, cart, totals, actions); portrait: one column with the actions in the bottom bar. Both
/// layouts bind the same holders, so turning the window keeps the quotation and its progress.
AppDirectionalScaffold {
    id: root

    /// The quotation's SalesTransactionController, made and owned by the composition root.
    required property QtObject controller
    readonly property bool landscape: width > height

    objectName: "quotationScreen"
    title: qsTr("create_quotation")
    backOnEscape: true
    // The quotation being built is dropped only once the user agreed; a submitted one is the site's, and
    // leaving loses nothing of it.
    asksBeforeLeaving: !quotationDesk.submitted
    onLeaveRequested: screen.leave()
    asksBeforeClosingWindow: !quotationDesk.submitted
    onWindowCloseRequested: screen.closeWindow()
    Component.onCompleted: screen.load()

    QtObject {
        id: _private

        readonly property bool loaded: screen.stateName !== "loading"
        readonly property bool busy: quotationDesk.busy
        /// The control that had the focus when validation made the page inert.
        property Item focusBeforeBusy: null

        function searchField(): Item {
            const pane = root.landscape ? sidePane.item : portraitPane.item;
            return pane ? pane.searchField : null;
        }
        function focusSearch(): void {
            const field = searchField();
            if (field && field.enabled)
                field.forceActiveFocus(Qt.ShortcutFocusReason);
        }

        // The quotation opens ready for the first item: the focus in the item search.
        onLoadedChanged: {
            if (loaded)
                Qt.callLater(focusSearch);
        }
        // Validation makes the page inert, which takes the focus away: it comes back where it was.
        onBusyChanged: {
            if (busy) {
                focusBeforeBusy = root.Window.activeFocusItem;
                return;
            }
            const before = focusBeforeBusy;
            focusBeforeBusy = null;
            if (before && before.visible && before.enabled && !before.activeFocus)
                before.forceActiveFocus(Qt.OtherFocusReason);
        }
    }
    // The sales screen's keys for the search and the validation, while this page is shown (a page over
    // it hides it).
    Shortcut {
        sequence: "Alt+F"
        enabled: root.visible
        onActivated: _private.focusSearch()
    }
    Shortcut {
        sequence: "Alt+V"
        enabled: root.visible && quotationDesk.canValidate
        onActivated: quotationDesk.validate()
    }

    SalesScreenController {
        id: screen

        controller: root.controller
        onDiscountDialogRequested: dialog => discountDialog.createObject(root, { details: dialog })
        onBackRequested: Navigation.goBack(undefined)
        onWindowCloseAgreed: Navigation.closeWindow()
    }
    QuotationDesk {
        id: quotationDesk

        sales: screen
    }

    appBar: CustomAppBar {
        title: root.title
        secondTitle: quotationDesk.quotationNumber

        AppBarButton {
            objectName: "quotationAppBarClear"
            visible: !root.landscape
            text: qsTr(screen.clearTextKey)
            display: AbstractButton.TextOnly
            onClicked: quotationDesk.clearAndReload()
        }
    }
    bottomNavigationBar: QuotationActionBar {
        visible: !root.landscape && screen.stateName !== "loading"
        desk: quotationDesk
        sales: screen
        portrait: true
    }

    // Centred in both orientations.
    Component {
        id: discountDialog

        TransactionDiscountDialog {
            onClosed: screen.discountDialogClosed()
        }
    }

    Item {
        anchors.fill: parent

        CustomLoadingIndicator {
            objectName: "quotationLoading"
            anchors.centerIn: parent
            visible: screen.stateName === "loading" && screen.loadingError.length === 0
        }
        Label {
            objectName: "quotationLoadingError"
            anchors.centerIn: parent
            visible: screen.loadingError.length > 0
            text: screen.loadingError
            textFormat: Text.PlainText
            color: AppStyle.errorColor
            Accessible.role: Accessible.Notification
            Accessible.name: text
        }

        WidgetDisabler {
            id: body

            anchors.fill: parent
            visible: screen.stateName !== "loading"
            disabled: quotationDesk.busy
            disabledOpacity: root.landscape ? 0.4 : 0.5

            RowLayout {
                width: body.width
                height: body.height
                visible: root.landscape
                spacing: 0

                Loader {
                    id: sidePane

                    objectName: "quotationSidePane"
                    Layout.preferredWidth: Math.max(360, root.width * 0.3)
                    Layout.fillHeight: true
                    active: root.landscape && body.visible
                    sourceComponent: QuotationSidePane {
                        sales: screen
                        desk: quotationDesk
                    }
                }
                Loader {
                    objectName: "quotationMainPane"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    active: root.landscape && body.visible
                    sourceComponent: QuotationMainPane {
                        sales: screen
                        desk: quotationDesk
                    }
                }
            }
            Loader {
                id: portraitPane

                objectName: "quotationPortraitPane"
                width: body.width
                height: body.height
                active: !root.landscape && body.visible
                sourceComponent: QuotationPortraitPane {
                    sales: screen
                    desk: quotationDesk
                }
            }
        }
    }
}
