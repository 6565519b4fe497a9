import QtQuick

/// Gives the keyboard focus back, once a popup has closed, to the control that had it when the popup
/// opened, marked as the keyboard's if it was so: Qt leaves it on no control (the window, or a scope round
/// the opener), and the next Tab would begin again at the top of the screen; or, in an application
/// window, on the opener but unmarked, so its ring is gone. Where the focus has gone somewhere else
/// meanwhile (a screen or dialog the answer opened), it stays there.
///
///     Popup { onAboutToShow: focusReturn.record(parent.Window.window); onClosed: focusReturn.giveBack()
///             FocusReturn { id: focusReturn } }
QtObject {
    property Item opener: null
    property var window: null
    property bool openerMarked: false

    function record(window: var): void {
        this.window = window;
        opener = window ? window.activeFocusItem : null;
        openerMarked = opener !== null && opener.visualFocus === true;
    }

    function giveBack(): void {
        const control = opener;
        const openerWindow = window;
        opener = null;
        window = null;
        if (control === null || openerWindow === null || !control.visible || !control.enabled)
            return;
        const focused = openerWindow.activeFocusItem;
        if (focused === control) {
            if (openerMarked && !control.visualFocus)
                control.focusReason = Qt.TabFocusReason;
            return;
        }
        let lost = focused === null;
        for (let item = control.parent; !lost && item !== null; item = item.parent)
            lost = item === focused;
        if (lost)
            control.forceActiveFocus(openerMarked ? Qt.TabFocusReason : Qt.OtherFocusReason);
    }
}
