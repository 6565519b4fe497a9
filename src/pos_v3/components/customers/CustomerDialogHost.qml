import QtQuick
import QtQuick.Controls

/// Shows one of the customer dialogs while its state holder exists: `target` is the holder (null while
/// there is none), handed to the dialog as its property `targetName` when the dialog is made. The owner
/// of the holder drops it from `target` before deleting it, so the dialog is deleted first.
Item {
    id: root

    required property Component dialog
    required property string targetName
    property var target: null
    property var shown: null

    /// The dialog was closed by the cashier; the owner decides whether the holder goes.
    signal dismissed
    /// The holder has gone and its dialog with it.
    signal removed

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
            if (!root.target)
                root.removed();
        }
        if (root.target) {
            const properties = { parent: root.Overlay.overlay };
            properties[root.targetName] = root.target;
            const shown = root.dialog.createObject(root, properties);
            shown.closed.connect(() => {
                // The host may be gone by the time a dropped dialog reports its closing.
                if (root && root.shown === shown)
                    root.dismissed();
            });
            root.shown = shown;
            shown.open();
        }
    }
}
