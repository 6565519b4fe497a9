import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.App

/// The placeholder of screens that this client does not have.
AppDirectionalScaffold {
    id: root

    objectName: "underConstructionScreen"
    // The literal title, in every language.
    title: "Under Construction"

    appBar: CustomAppBar {
        title: root.title
        hasBackButton: Navigation.canGoBack()

        AppBarButton {
            objectName: "openLogs"
            text: qsTr("logs")
            onClicked: Routes.showLogHistory(null)
        }
    }

    Label {
        objectName: "underConstructionMessage"
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("under_construction")
        font.pixelSize: 20
    }
}
