import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The application bar: back button, title, optional home button and actions.
ToolBar {
    id: root

    property string title
    property bool hasBackButton: true
    property bool hasHome: false
    default property alias actions: actionRow.data

    signal backRequested()

    background: Rectangle {
        color: AppStyle.primaryColor
    }

    RowLayout {
        anchors.fill: parent
        spacing: 4

        ToolButton {
            objectName: "appBarBack"
            visible: root.hasBackButton
            text: AppDirectionality.isRightToLeft ? "→" : "←"
            font.pixelSize: 20
            palette.buttonText: "white"
            onClicked: root.hasBackButton && Navigation.canGoBack() ? Navigation.goBack() : root.backRequested()
        }
        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            Layout.leftMargin: root.hasBackButton ? 0 : 16
            text: root.title
            color: "white"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Row {
            id: actionRow
        }
        ToolButton {
            objectName: "appBarHome"
            visible: root.hasHome
            text: "⌂"
            font.pixelSize: 20
            palette.buttonText: "white"
            onClicked: Navigation.goHome()
        }
    }
}
