import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.App

/// The side menu: the log screen and signing out.
AppDirectionalScaffold {
    id: root

    objectName: "sideMenu"
    title: "VexaSell"

    header: CustomAppBar {
        title: root.title
        hasBackButton: Navigation.canGoBack()
    }

    Column {
        anchors.fill: parent
        anchors.topMargin: 8

        AppListEntry {
            objectName: "sideMenuLogs"
            width: parent.width
            text: qsTr("logs")
            onClicked: Routes.showLogHistory(null)
        }
        AppListEntry {
            objectName: "sideMenuLogOut"
            width: parent.width
            text: qsTr("logout")
            onClicked: AppRoot.logOut()
        }
    }
}
