pragma Singleton
import QtQuick
import QtQuick.Controls

/// Opens the shared containers over a screen and hands their result back. `context` is an item of the
/// screen (the dialog goes with it); `content` a Component whose item, made with `properties`, fills the
/// dialog and, when it has a `dialog` property, is given the dialog so that it can call
/// `dialog.done(value)`. `onFinished(result)` runs once the dialog has closed, with `undefined` when it
/// was dismissed. Every container is a centred dialog in landscape and a bottom sheet in portrait.
QtObject {
    id: root

    /// The dialog of the POS components: the POS frame in landscape, a sheet without title in portrait.
    /// `options` are AdaptiveDialog's properties (dialogWidth, dialogHeight, dismissible, scrollControlled,
    /// maxHeightRatio, expand, sheetColor, title, sheetTitled).
    function showDialog(context: Item, content: Component, options: var, onFinished: var, properties: var): var {
        const dialog = _component("AdaptiveDialog.qml").createObject(context, options || {});
        const item = content.createObject(dialog.contentHolder, properties || {});
        if (item === null) {
            dialog.destroy();
            throw new Error(content.errorString());
        }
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

    /// The help table of a screen's shortcuts (rows of "keyText" and "actionKey"), in the titled dialog
    /// without a title.
    function showShortcutDialog(context: Item, rows: var): var {
        return showDialog(context, _component("ShortcutHelpTable.qml"), { titled: true, title: "" }, null, { rows: rows });
    }

    /// The generic item selector over a GenericSelectorModel (the opener's, which learns the choice from its
    /// `chosen` signal); `onChosen()` runs once a row was chosen, nothing when it was dismissed. `options`:
    /// dialogWidth, emptyView, noResultsView (Components), subtitleIsPhone.
    function showGenericSelector(context: Item, model: var, options: var, onChosen: var): var {
        const given = options || {};
        const properties = { model: model, subtitleIsPhone: given.subtitleIsPhone === true };
        if (given.emptyView)
            properties.emptyView = given.emptyView;
        if (given.noResultsView)
            properties.noResultsView = given.noResultsView;
        return showDialog(context, _component("GenericItemSelector.qml"), { dialogWidth: given.dialogWidth || -1 }, result => {
            if (result !== undefined && onChosen)
                onChosen();
        }, properties);
    }

    /// The paged item selector over a PagedSelectorModel; `onFinished(chosen)` runs once it has closed,
    /// `chosen` false when it was dismissed (the opener reads the model's selection). `options`: leading,
    /// trailing, filterScreen (Components), subtitleIsPhone.
    function showPagedItemSelector(context: Item, model: var, options: var, onFinished: var): var {
        const given = options || {};
        const properties = { model: model, subtitleIsPhone: given.subtitleIsPhone === true };
        for (const name of ["leading", "trailing", "filterScreen"]) {
            if (given[name])
                properties[name] = given[name];
        }
        return showDialog(context, _component("PagedItemSelector.qml"), {}, result => {
            if (onFinished)
                onFinished(result !== undefined);
        }, properties);
    }

    /// The simple item selector over a few texts with the current one (an index, -1 for none) first;
    /// `onFinished(text)` always runs: the chosen text, or undefined when it was dismissed.
    function showItemSelector(context: Item, items: var, currentIndex: int, onFinished: var): var {
        return showDialog(context, _component("AppItemSelector.qml"), { scrollControlled: false }, onFinished,
                          { items: items, currentIndex: currentIndex });
    }

    // By address: a singleton that names the module's own types would make the module depend on itself.
    // Each is made when first asked for, so that the window opens without loading them.
    property var _components: ({})

    function _component(file: string): Component {
        if (!_components[file])
            _components[file] = Qt.createComponent(file);
        return _components[file];
    }
}
