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
    // The accent fills highlighted buttons under white labels and marks checked boxes on white: the light
    // orange is too pale for either.
    Material.accent: AppStyle.primaryColor
    locale: Qt.locale(Localization.selectedLanguageCode)
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true
    // A screen that may lose work asks first, as its other ways out do.
    onClosing: close => close.accepted = Navigation.windowMayClose()

    StackView {
        id: navigator

        objectName: "navigator"
        anchors.fill: parent
        initialItem: loadingPage
        Component.onCompleted: Navigation.navigator = navigator
        // A page shown takes the keys unless it (or a dialog) already holds the focus: else the focus
        // stays on the control of the page left, or on none, and the new page's keys go nowhere.
        onCurrentItemChanged: Qt.callLater(navigator.focusCurrentPage)
        onBusyChanged: {
            if (!busy)
                Qt.callLater(navigator.focusCurrentPage);
        }

        function focusCurrentPage() {
            const page = navigator.currentItem;
            if (!page || navigator.busy)
                return;
            for (let item = root.activeFocusItem; item; item = item.parent) {
                if (item === page || item === root.Overlay.overlay)
                    return;
            }
            page.forceActiveFocus(Qt.OtherFocusReason);
        }
    }

    // Toasts, banners and notifications, above every screen and every dialog with its shade.
    ToastOverlay {
        objectName: "toastOverlay"
        parent: Overlay.overlay
        anchors.fill: parent
        z: 1000
        backdrop: navigator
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
            Component.onCompleted: Qt.callLater(() => AppRoot.loaded ? Routes.replaceWith("/") : AppRoot.start(root))
        }
    }

    AppDialogHost {
        id: dialogHost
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
}
