pragma Singleton
import QtQuick
import QtQuick.Controls

/// Opens the shared containers over a screen and hands their result back. `context` is an item of the
/// screen (the dialog goes with it); `content` a Component whose item fills the dialog and, when it has a
/// `dialog` property, is given the dialog so that it can call `dialog.done(value)`. `onFinished(result)`
/// runs once the dialog has closed, with `undefined` when it was dismissed.
QtObject {
    id: root

    /// The dialog of the POS components: the POS frame in landscape, a sheet without title in portrait.
    /// `options` are AdaptiveDialog's properties (dialogWidth, dialogHeight, dismissible, scrollControlled,
    /// maxHeightRatio, expand, sheetColor, title, sheetTitled).
    function showDialog(context: Item, content: Component, options: var, onFinished: var): var {
        const dialog = _dialog.createObject(context, options || {});
        const item = content.createObject(dialog.contentHolder);
        item.anchors.fill = dialog.contentHolder;
        if ("dialog" in item)
            item.dialog = dialog;
        dialog.finished.connect(result => {
            if (onFinished)
                onFinished(result);
            dialog.destroy();
        });
        dialog.open();
        return dialog;
    }

    /// The large titled dialog (in portrait, a sheet with the title under its handle).
    function showLandscapeDialog(context: Item, content: Component, title: string, onFinished: var): var {
        return showDialog(context, content, { titled: true, title: title }, onFinished);
    }

    /// The help table of the sales screen's shortcuts, in the titled dialog without a title.
    function showShortcutDialog(context: Item): var {
        return showLandscapeDialog(context, _shortcutHelp, "", null);
    }

    // By address: a singleton that names the module's own types would make the module depend on itself.
    readonly property Component _dialog: Qt.createComponent("AdaptiveDialog.qml")
    readonly property Component _shortcutHelp: Qt.createComponent("ShortcutHelpTable.qml")
}
