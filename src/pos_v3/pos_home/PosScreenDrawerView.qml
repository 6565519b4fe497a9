import QtQuick
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.PosHome

/// The POS drawer of a working screen, in the entries of the layout the screen shows, over the screen's
/// PosScreenDrawer: it closes, leaves the page or goes home when asked, and opens the loss-of-sales form.
/// The hosting screen loads it by its address (it cannot import this module) beside its menu button.
PosDrawer {
    id: root

    required property PosScreenDrawer page
    /// The hosting screen: its shape picks the layout's entries, and the forms open over it.
    required property Item screen
    /// Takes the focus back when the drawer is dismissed without choosing an entry.
    property Item menuButton: null
    property bool _entryChosen: false

    model: screen.width > screen.height ? page.landscape : page.portrait
    onOpened: _entryChosen = false
    onClosed: {
        if (!_entryChosen && menuButton)
            menuButton.forceActiveFocus();
    }

    Connections {
        target: root.page

        function onDrawerCloseRequested() {
            root._entryChosen = true;
            root.close();
        }
        function onLeaveRequested() {
            Navigation.goBack(undefined);
        }
        function onHomeRequested() {
            Navigation.goHome();
        }
        function onLossOfSalesRequested(form: LossOfSalesForm) {
            lossOfSales.createObject(root.screen, { form: form });
        }
    }

    Component {
        id: lossOfSales

        LossOfSalesDialog {}
    }
}
