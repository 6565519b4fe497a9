import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The page frame of most screens, laid out in the selected language's direction; its title names the
/// screen for screen readers. The top area is `appBar`, or, with a `statusBar` under it, both in an area
/// 80 high. `bottomNavigationBar` sits at the bottom, `floatingActionButton` above the bottom end corner
/// and `drawer` is loaded with the page. A tap on the body that no control takes clears the focus.
/// With `backOnEscape` Escape goes back, as on a desktop, from wherever the focus is on the page when no
/// control takes the key: the page takes the focus when it is shown with none of its own controls holding
/// it, and when the body is tapped, so that the key reaches it. A screen whose leaving may lose work sets
/// `asksBeforeLeaving`: the ways back out of it (its bar's back and home buttons, Escape) then emit
/// `leaveRequested()`, and the screen leaves once the user agreed. One whose work the window's close would
/// drop sets `asksBeforeClosingWindow`: the close then emits `windowCloseRequested()`, and the screen closes
/// the window (`Navigation.closeWindow()`) once the user agreed.
///
///     AppDirectionalScaffold {
///         title: qsTr("logs")
///         appBar: CustomAppBar { title: qsTr("logs") }
///         ListView { anchors.fill: parent … }
///     }
Page {
    id: root

    property Item appBar
    property Item statusBar
    property alias bottomNavigationBar: root.footer
    property Item floatingActionButton
    property alias drawer: drawerLoader.sourceComponent
    property color backgroundColor: AppStyle.backgroundColor
    property bool backOnEscape: false
    property bool asksBeforeLeaving: false
    property bool asksBeforeClosingWindow: false

    signal leaveRequested()
    signal windowCloseRequested()

    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true
    font.family: AppStyle.fontFamily
    Accessible.name: title
    Keys.onEscapePressed: event => {
        event.accepted = backOnEscape;
        if (backOnEscape)
            Navigation.leave();
    }
    StackView.onActivated: {
        if (backOnEscape && !_private.holdsFocus())
            forceActiveFocus(Qt.OtherFocusReason);
    }

    header: Item {
        visible: root.appBar !== null || root.statusBar !== null
        implicitHeight: root.statusBar ? 80 : (root.appBar ? root.appBar.implicitHeight : 0)

        Column {
            anchors.fill: parent

            Item {
                width: parent.width
                height: root.appBar ? (root.statusBar ? parent.height - root.statusBar.height : parent.height) : 0
                children: root.appBar ? [root.appBar] : []
            }
            Item {
                width: parent.width
                height: root.statusBar ? root.statusBar.height : 0
                children: root.statusBar ? [root.statusBar] : []
            }
        }
    }

    background: Rectangle {
        color: root.backgroundColor
    }

    // On the body, before the page itself, which takes every press.
    TapHandler {
        onTapped: {
            if (root.Window.activeFocusItem)
                root.Window.activeFocusItem.focus = false;
            if (root.backOnEscape)
                root.forceActiveFocus(Qt.MouseFocusReason);
        }
    }

    // Above the body, at the bottom end corner.
    Item {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        z: 1
        width: root.floatingActionButton ? root.floatingActionButton.width : 0
        height: root.floatingActionButton ? root.floatingActionButton.height : 0
        children: root.floatingActionButton ? [root.floatingActionButton] : []
    }

    // Every bar and the status bar take the frame's width.
    Binding {
        target: root.appBar
        property: "width"
        value: root.width
        when: root.appBar !== null
    }
    Binding {
        target: root.statusBar
        property: "width"
        value: root.width
        when: root.statusBar !== null
    }

    Loader {
        id: drawerLoader
    }

    QtObject {
        id: _private

        // A screen that gave its first field the focus as it opened keeps it there.
        function holdsFocus(): bool {
            for (let item = root.Window.activeFocusItem; item; item = item.parent) {
                if (item === root)
                    return true;
            }
            return false;
        }
    }
}
