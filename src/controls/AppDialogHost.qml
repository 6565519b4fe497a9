import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets

/// Draws the dialogs that the C++ side asks for through AppDialogs and reports each close with its id:
/// error, offline-or-error, force-update, question, no-internet, feature-not-supported and the one-time
/// code. The root window holds one.
Item {
    id: root

    Component {
        id: errorDialogComponent
        ErrorDialog {}
    }
    Component {
        id: forceUpdateDialogComponent
        ForceUpdateDialog {}
    }
    Component {
        id: questionDialogComponent
        OkCancelPopupWidget {
            objectName: "questionDialog"
        }
    }
    Component {
        id: noInternetComponent
        NoInternetConnectionPopup {}
    }
    Component {
        id: featureNotSupportedComponent
        FeatureNotSupportedPopup {}
    }
    Component {
        id: oneTimeCodeComponent
        ValidateTOTPDialog {}
    }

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
            open[id] = root.show(errorDialogComponent, {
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
            open[id] = root.show(errorDialogComponent, {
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
            open[id] = root.show(forceUpdateDialogComponent, {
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
            const dialog = root.show(questionDialogComponent, {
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
            root.show(noInternetComponent, {}, () => AppDialogs.noInternetDialogClosed());
        }

        function onFeatureNotSupportedRequested() {
            root.show(featureNotSupportedComponent, {}, () => {});
        }

        function onOneTimeCodeDialogRequested(check) {
            // The check goes away soon after it has its answer: ask it nothing once it has.
            let answered = false;
            const dialog = root.show(oneTimeCodeComponent, { check: check }, () => {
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

        function closeDialog(dialogs: var, id: int) {
            const dialog = dialogs[id];
            delete dialogs[id];
            if (dialog)
                dialog.close();
        }
    }
}
