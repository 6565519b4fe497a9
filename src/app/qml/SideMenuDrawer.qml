import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.App

/// The side menu: the log screen and signing out.
AppDirectionalScaffold {
    id: root

    objectName: "sideMenu"

    header: CustomAppBar {
        title: "VexaSell"
        hasBackButton: Navigation.canGoBack()
    }

    Column {
        anchors.fill: parent
        anchors.topMargin: 8

        ItemDelegate {
            objectName: "sideMenuLogs"
            width: parent.width
            text: qsTr("logs")
            onClicked: Routes.showLogHistory(null)
        }
        ItemDelegate {
            objectName: "sideMenuLogOut"
            width: parent.width
            text: qsTr("logout")
            onClicked: AppRoot.logOut()
        }
    }
}
