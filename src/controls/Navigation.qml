pragma Singleton
import QtQuick
import QtQuick.Controls
import VexaSell.Core

/// The root navigator: pushes screens with the sliding page transition and hands back what they return.
QtObject {
    id: root

    /// The StackView of the root window; set by the root.
    property StackView navigator
    property var _pending: []
    property bool _closeAgreed: false

    /// Pushes a screen (a Component or a URL); onClosed receives the value the screen returned.
    function normalNavigate(screen: var, properties: var, onClosed: var) {
        if (!navigator)
            return null;
        const page = navigator.push(screen, properties || {});
        _pending.push({ page: page, onClosed: onClosed });
        return page;
    }

    /// Replaces the whole stack with one screen.
    function replaceAll(screen: var, properties: var) {
        if (!navigator)
            return null;
        const dropped = _pending;
        _pending = [];
        const page = navigator.replace(null, screen, properties || {});
        // The screens it removed report their close as if left by the back action.
        for (const entry of dropped) {
            if (entry.onClosed)
                entry.onClosed(undefined);
        }
        return page;
    }

    function canGoBack(): bool {
        return navigator !== null && navigator.depth > 1;
    }

    /// Closes the top screen, handing the value to whoever pushed it.
    function goBack(value: var) {
        if (!canGoBack())
            return;
        const page = navigator.pop();
        const index = _pending.findIndex(entry => entry.page === page);
        if (index >= 0) {
            const entry = _pending.splice(index, 1)[0];
            if (entry.onClosed)
                entry.onClosed(value);
        }
    }

    /// The user's way back out of the top screen (a bar's back or home button, Escape): a screen that may
    /// lose work (`asksBeforeLeaving`) is told with `leaveRequested()` and goes once the user agreed.
    function leave() {
        const page = navigator ? navigator.currentItem : null;
        if (page && page.asksBeforeLeaving === true)
            page.leaveRequested();
        else
            goBack(undefined);
    }

    /// The window's close (its close button, the window manager): while a screen whose work it would drop
    /// (`asksBeforeClosingWindow`) is open, on top or under others, it is told with `windowCloseRequested()`
    /// and the window stays until that screen calls `closeWindow()` once its user agreed. While a question is
    /// open (the screen's own, asked by an earlier close) the close waits for its answer: no second question.
    function windowMayClose(): bool {
        if (_closeAgreed || !navigator)
            return true;
        const page = navigator.find(item => item.asksBeforeClosingWindow === true);
        if (!page)
            return true;
        if (AppDialogs.openQuestions === 0)
            page.windowCloseRequested();
        return false;
    }

    /// Closes the window without asking again.
    function closeWindow() {
        _closeAgreed = true;
        navigator.Window.window.close();
    }

    function goHome() {
        while (canGoBack())
            goBack(undefined);
    }
}
