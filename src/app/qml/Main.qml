import QtQuick
import QtQuick.Controls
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
            // The session and the first real screen come from the application root.
            Component.onCompleted: Qt.callLater(() => Navigation.replaceAll(Routes.firstScreen(), {}))
        }
    }

    Component {
        id: errorDialogComponent
        ErrorDialog {}
    }

    Connections {
        target: AppDialogs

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

    QtObject {
        id: _private
        property var errorDialogs: ({})
    }
}
