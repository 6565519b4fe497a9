import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets

/// Draws the dialogs that the C++ side asks for through AppDialogs and reports each close with its id:
/// error, offline-or-error, force-update, question, no-internet, feature-not-supported and the one-time
/// code. The root window holds one.
Item {
    id: root

    /// Opens a popup over the window; onClosed(popup) runs when it has closed, then the popup goes.
    function show(component: Component, properties: var, onClosed: var): var {
        const popup = component.createObject(root.Overlay.overlay, properties);
        const host = _private.life;
        popup.closed.connect(() => {
            onClosed(popup);
            // A popup that closes as the window goes is going anyway.
            if (host.alive)
                popup.destroy();
        });
        popup.open();
        return popup;
    }

    Connections {
        target: AppDialogs

        function onErrorDialogRequested(id: int, message: string, details: string, hasDetails: bool,
                                        barrierDismissible: bool) {
            // The close report may come while the host goes away: it keeps its own reference.
            const open = _private.errorDialogs;
            open[id] = root.show(_private.component("ErrorDialog.qml"), {
                dialogId: id,
                message: message,
                details: details,
                hasDetails: hasDetails,
                barrierDismissible: barrierDismissible
            }, () => {
                delete open[id];
                AppDialogs.errorDialogClosed(id);
            });
        }

        function onErrorDialogCloseRequested(id: int) {
            _private.closeDialog(_private.errorDialogs, id);
        }

        function onOfflineOrErrorDialogRequested(id: int, message: string, offersOfflineMode: bool) {
            const open = _private.offlineDialogs;
            open[id] = root.show(_private.component("ErrorDialog.qml"), {
                dialogId: id,
                message: message,
                offersOfflineMode: offersOfflineMode
            }, dialog => {
                delete open[id];
                AppDialogs.offlineOrErrorDialogClosed(id, dialog.goOfflineChosen);
            });
        }

        function onOfflineOrErrorDialogCloseRequested(id: int) {
            _private.closeDialog(_private.offlineDialogs, id);
        }

        function onForceUpdateDialogRequested(id: int, link: string, message: string) {
            const open = _private.forceUpdateDialogs;
            open[id] = root.show(_private.component("ForceUpdateDialog.qml"), {
                dialogId: id,
                link: link,
                message: message
            }, () => {
                delete open[id];
                AppDialogs.forceUpdateDialogClosed(id);
            });
        }

        function onForceUpdateDialogCloseRequested(id: int) {
            _private.closeDialog(_private.forceUpdateDialogs, id);
        }

        function onQuestionDialogRequested(id: int, title: string, message: string, acceptText: string,
                                           rejectText: string, rejectIsDefault: bool) {
            const dialog = root.show(_private.component("OkCancelPopupWidget.qml"), {
                objectName: "questionDialog",
                title: title,
                message: message,
                confirmText: acceptText,
                cancelText: rejectText,
                cancelIsDefault: rejectIsDefault
            }, () => AppDialogs.questionDialogClosed(id, false));
            // The first report counts: accepting reports yes before the close reports no.
            dialog.confirmed.connect(() => {
                AppDialogs.questionDialogClosed(id, true);
                dialog.close();
            });
            dialog.cancelled.connect(() => dialog.close());
        }

        function onNoInternetDialogRequested() {
            root.show(_private.component("NoInternetConnectionPopup.qml"), {}, () => AppDialogs.noInternetDialogClosed());
        }

        function onFeatureNotSupportedRequested() {
            root.show(_private.component("FeatureNotSupportedPopup.qml"), {}, () => {});
        }

        function onOneTimeCodeDialogRequested(check) {
            // The check goes away soon after it has its answer: ask it nothing once it has.
            let answered = false;
            const dialog = root.show(_private.component("ValidateTOTPDialog.qml"), { check: check }, () => {
                if (!answered)
                    check.dismiss();
            });
            check.finished.connect(() => {
                answered = true;
                dialog.close();
            });
            check.toastRequested.connect(message => Toasts.showToast(message));
        }
    }

    Component.onDestruction: _private.life.alive = false

    QtObject {
        id: _private

        property var life: ({ alive: true })
        property var errorDialogs: ({})
        property var offlineDialogs: ({})
        property var forceUpdateDialogs: ({})
        // The dialogs' components by file, each made when first asked for: the window opens without them.
        property var components: ({})

        function component(file: string): Component {
            if (!components[file])
                components[file] = Qt.createComponent(file);
            return components[file];
        }

        function closeDialog(dialogs: var, id: int) {
            const dialog = dialogs[id];
            delete dialogs[id];
            if (dialog)
                dialog.close();
        }
    }
}
