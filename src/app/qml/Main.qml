import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.App

/// The root window. Hidden until the window step has run after the first frame.
ApplicationWindow {
    id: root

    visible: false
    width: 1280
    height: 800
    title: "VexaSell"
    font.family: AppStyle.fontFamily
    Material.primary: AppStyle.primaryColor
    Material.accent: AppStyle.secondaryColor
    locale: Qt.locale(Localization.selectedLanguageCode)
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    StackView {
        id: navigator

        objectName: "navigator"
        anchors.fill: parent
        initialItem: loadingPage
        Component.onCompleted: Navigation.navigator = navigator
    }

    Component {
        id: loadingPage

        Item {
            objectName: "rootLoading"
            CustomLoadingIndicator {
                anchors.centerIn: parent
            }
            // The root loads the stored session once, then shows the first screen of "/".
            // Later, so that the root's connections exist when the loading ends.
            Component.onCompleted: Qt.callLater(() => AppRoot.loaded ? Routes.replaceWith("/") : AppRoot.start())
        }
    }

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
        QuestionDialog {}
    }

    Connections {
        target: AppDialogs

        function onForceUpdateDialogRequested(id: int, link: string, message: string) {
            const dialog = forceUpdateDialogComponent.createObject(root.Overlay.overlay, {
                dialogId: id,
                link: link,
                message: message
            });
            dialog.closed.connect(() => {
                AppDialogs.forceUpdateDialogClosed(id);
                dialog.destroy();
            });
            _private.forceUpdateDialogs[id] = dialog;
            dialog.open();
        }

        function onForceUpdateDialogCloseRequested(id: int) {
            const dialog = _private.forceUpdateDialogs[id];
            delete _private.forceUpdateDialogs[id];
            if (dialog)
                dialog.close();
        }

        function onQuestionDialogRequested(id: int, title: string, message: string, acceptText: string,
                                           rejectText: string) {
            const dialog = questionDialogComponent.createObject(root.Overlay.overlay, {
                dialogId: id,
                title: title,
                message: message,
                acceptText: acceptText,
                rejectText: rejectText
            });
            dialog.closed.connect(() => {
                AppDialogs.questionDialogClosed(id, dialog.answeredYes);
                dialog.destroy();
            });
            dialog.open();
        }

        function onErrorDialogRequested(id: int, message: string, details: string, hasDetails: bool,
                                        barrierDismissible: bool) {
            const dialog = errorDialogComponent.createObject(root.Overlay.overlay, {
                dialogId: id,
                message: message,
                details: details,
                hasDetails: hasDetails,
                barrierDismissible: barrierDismissible
            });
            dialog.closed.connect(() => {
                AppDialogs.errorDialogClosed(id);
                dialog.destroy();
            });
            _private.errorDialogs[id] = dialog;
            dialog.open();
        }

        function onErrorDialogCloseRequested(id: int) {
            const dialog = _private.errorDialogs[id];
            delete _private.errorDialogs[id];
            if (dialog)
                dialog.close();
        }
    }

    // Pages that roads decided in C++ push (the shift gate, the master-data loader) and await.
    Connections {
        target: PageNavigator

        function onPageRequested(id: int, page: url, properties: var) {
            const pushed = Navigation.normalNavigate(page, properties, value => PageNavigator.pageClosed(id, value));
            PageNavigator.pageShown(id, pushed);
        }
    }

    // A POS page cannot work on once its shift was closed from it.
    Connections {
        target: PosModules

        function onCallingPageLeaveRequested() {
            Navigation.goBack(undefined);
        }
    }

    Connections {
        target: AppRoot

        function onLoadedChanged() {
            Routes.replaceWith("/");
        }
    }

    // Signed out (from the side menu, or by a 401 answer): the sign-in screen replaces every route.
    Connections {
        target: AppSession

        function onSignInScreenRequested() {
            Routes.replaceWith("/login");
        }
    }

    QtObject {
        id: _private
        property var errorDialogs: ({})
        property var forceUpdateDialogs: ({})
    }
}
