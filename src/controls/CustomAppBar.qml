import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The application bar: back button, title, optional home button and actions (AppBarButtons).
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

        AppBarButton {
            objectName: "appBarBack"
            visible: root.hasBackButton
            text: qsTr("back")
            icon.source: AppDirectionality.isRightToLeft ? "qrc:/assets/arrow_forward.svg" : "qrc:/assets/arrow_back.svg"
            onClicked: root.hasBackButton && Navigation.canGoBack() ? Navigation.goBack() : root.backRequested()
        }
        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            Layout.leftMargin: root.hasBackButton ? 0 : 16
            text: root.title
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Row {
            id: actionRow
        }
        AppBarButton {
            objectName: "appBarHome"
            visible: root.hasHome
            text: qsTr("home")
            icon.source: "qrc:/assets/home.svg"
            onClicked: Navigation.goHome()
        }
    }
}
