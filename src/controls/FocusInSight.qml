import QtQuick

/// Scrolls a view just far enough to show the control that takes the keys, when Tab (or a screen's key)
/// moves the focus in `window` to one inside `content` that lies outside the view's visible part: a
/// keyboard user sees where the focus is on a screen taller than the window.
///
///     FocusInSight { window: screen.Window.window; view: page; content: column }
QtObject {
    id: root

    // A QtObject: the window of a screen need not be a QML Window.
    required property QtObject window
    required property Flickable view
    required property Item content
    /// The room kept under the control.
    property real margin: 0

    readonly property Connections _focusWatch: Connections {
        target: root.window

        function onActiveFocusItemChanged() {
            root._bringIntoSight(root.window.activeFocusItem);
        }
    }

    function _bringIntoSight(item: Item): void {
        // The view may go before the window (a screen closing).
        if (!root.content || !root.view)
            return;
        let inside = false;
        for (let parent = item; parent && !inside; parent = parent.parent)
            inside = parent === root.content;
        if (!inside)
            return;
        const view = root.view;
        const top = item.mapToItem(view.contentItem, 0, 0).y;
        const bottom = Math.min(top + item.height + root.margin, view.contentHeight);
        if (top < view.contentY)
            view.contentY = top;
        else if (bottom > view.contentY + view.height)
            view.contentY = Math.min(top, bottom - view.height);
    }
}
