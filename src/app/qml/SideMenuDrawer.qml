import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.App

/// The side menu: the log screen and signing out.
AppDirectionalScaffold {
    id: root

    objectName: "sideMenu"
    title: "VexaSell"

    appBar: CustomAppBar {
        title: root.title
        hasBackButton: Navigation.canGoBack()
    }

    Column {
        anchors.fill: parent
        anchors.topMargin: 8

        CustomListTile {
            objectName: "sideMenuLogs"
            width: parent.width
            title: qsTr("logs")
            tappable: true
            onClicked: Routes.showLogHistory(null)
        }
        CustomListTile {
            objectName: "sideMenuLogOut"
            width: parent.width
            title: qsTr("logout")
            tappable: true
            onClicked: AppRoot.logOut()
        }
    }
}
