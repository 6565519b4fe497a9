import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.Listing

/// A listing row's document and actions: the title and the row id in the bar, the PDF, and an action
/// button that opens the chooser of the row's actions (a progress indicator while one is being sent).
/// Saving and sharing work on the PDF once it has arrived; any other action opens the actions page,
/// which shares this page's note. The page closes with true once an action was accepted.
AppDirectionalScaffold {
    id: root

    property string businessObject: "customer"
    required property var row
    required property string pdfAddress
    /// {"id", "title"} of each action offered.
    required property var actions
    readonly property ListingDetailsController details: ListingPages.details(root, businessObject, title, row, pdfAddress,
                                                                             report.controller, actions)

    objectName: "listingDetailsScreen"
    backgroundColor: "#F7F7F8"
    backOnEscape: true

    appBar: CustomAppBar {
        title: root.title
        secondTitle: root.details ? root.details.rowId : ""
    }

    PdfReport {
        id: report

        address: root.pdfAddress
        title: root.title
    }

    PdfWidget {
        anchors.fill: parent
        focus: true
        controller: report.controller
        Accessible.name: root.title
    }

    Connections {
        target: root.details
        function onToastRequested(message: string) { Toasts.showToast(message); }
        function onActionPageRequested(actionId: string, label: string) {
            Navigation.normalNavigate("qrc:/qt/qml/VexaSell/Listing/ListingActionsScreen.qml",
                                      { actionId: actionId, title: label, rowId: root.details.rowId, cubit: root.details.actions },
                                      submitted => {
                                          if (submitted === true)
                                              Navigation.goBack(true);
                                      });
        }
    }
    Connections {
        target: root.details ? root.details.actions : null
        function onToastRequested(message: string) { Toasts.showToast(message); }
    }

    floatingActionButton: RoundButton {
        id: actionButton

        objectName: "listingDetailsActions"
        visible: root.details !== null && root.details.actionLabels.length > 0
        width: 56
        height: 56
        focusPolicy: Qt.StrongFocus
        text: "\u22EE"
        font.pixelSize: 24
        Material.background: AppStyle.primaryColor
        Material.foreground: "white"
        Accessible.name: qsTr("more_actions")
        Accessible.onPressAction: if (enabled) actionButton.clicked()
        Keys.onReturnPressed: actionButton.clicked()
        Keys.onEnterPressed: actionButton.clicked()
        onClicked: {
            if (root.details.actions.state.isLoading)
                return;
            Popups.showItemSelector(root, root.details.actionLabels, -1, label => {
                if (label !== undefined)
                    root.details.chooseAction(label);
            });
        }

        KeyboardFocusRing {
            control: actionButton
            radius: width / 2
        }

        BusyIndicator {
            anchors.centerIn: parent
            width: 32
            height: 32
            running: root.details !== null && root.details.actions.state.isLoading
            visible: running
        }
    }
}
