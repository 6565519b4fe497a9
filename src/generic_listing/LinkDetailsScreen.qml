import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.Listing

/// The document behind a link: the viewer, or "printing" while it prints (from the start when it was
/// opened to print without the viewer), with an action button for the chooser of its actions (save,
/// share, print, show the viewer).
BasicPdfScreen {
    id: root

    required property listingLinkDetailsRequest request
    readonly property LinkDetailsController link: ListingPages.linkDetails(root, request, controller)

    objectName: "linkDetailsScreen"
    title: request.title
    address: request.address.toString()

    // Over the viewer while the document prints.
    Rectangle {
        anchors.fill: parent
        visible: root.link !== null && !root.link.showsViewer
        color: root.backgroundColor
    }
    ColumnLayout {
        anchors.centerIn: parent
        visible: root.link !== null && !root.link.showsViewer
        spacing: 12

        Label {
            objectName: "linkDetailsPrinting"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("printing")
            textFormat: Text.PlainText
            font.family: AppStyle.fontFamily
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        CustomLoadingIndicator {
            Layout.alignment: Qt.AlignHCenter
        }
    }

    floatingActionButton: RoundButton {
        id: actionButton

        objectName: "linkDetailsActions"
        visible: root.link !== null && root.link.actionLabels.length > 0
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
        onClicked: Popups.showItemSelector(root, root.link.actionLabels, -1, label => {
            if (label !== undefined)
                root.link.chooseAction(label);
        })

        KeyboardFocusRing {
            control: actionButton
            radius: width / 2
        }
    }
}
