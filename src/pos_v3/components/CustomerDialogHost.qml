import QtQuick
import QtQuick.Controls

/// Shows one of the customer dialogs while its state holder exists: `target` is the holder (null while
/// there is none), handed to the dialog as its property `targetName`. The dialog is made with its holder
/// and never sees it change: a holder is replaced or deleted only after the dialog was dropped, and a
/// plain `var` does not follow the deleted object.
Item {
    id: root

    required property Component dialog
    required property string targetName
    property var target: null
    property var shown: null

    /// The dialog was closed by the cashier; the owner decides whether the holder goes.
    signal dismissed

    function reopen() {
        if (root.shown)
            root.shown.open();
    }

    onTargetChanged: {
        if (root.shown) {
            const old = root.shown;
            root.shown = null;
            old.close();
            old.destroy();
        }
        if (root.target) {
            const properties = { parent: root.Overlay.overlay };
            properties[root.targetName] = root.target;
            const shown = root.dialog.createObject(root, properties);
            shown.closed.connect(() => {
                if (root.shown === shown)
                    root.dismissed();
            });
            root.shown = shown;
            shown.open();
        }
    }
}
