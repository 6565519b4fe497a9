import QtQuick
import QtQuick.Controls

/// A bottom sheet that shows while an editor is open, and dismisses that editor when the user closes the
/// sheet (Escape, a tap outside, a drag down).
///
///     EditorSheet { editor: root.sales.cart.editor; Loader { active: root.sales.cart.editor !== null } }
Drawer {
    id: root

    /// The open editor (anything with a `dismiss()`), or null.
    required property QtObject editor
    /// False keeps the sheet closed while an editor is open, where another pane shows it.
    property bool allowed: true
    // The editor the sheet opened for. Shown again while it closes, the sheet ends that closing at once, and
    // its "closed" then comes after another editor has taken the place: that one must stay open.
    property QtObject openedFor: null

    edge: Qt.BottomEdge
    modal: true
    visible: allowed && editor !== null
    onAboutToShow: {
        openedFor = editor;
        focusReturn.record(parent ? parent.Window.window : null);
    }
    onClosed: {
        if (editor !== null && editor === openedFor)
            editor.dismiss();
        focusReturn.giveBack();
    }

    FocusReturn {
        id: focusReturn
    }
}
