import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.App

/// The home screen after sign-in: the user's features as the server grants them, and the side menu.
AppDirectionalScaffold {
    id: root

    /// The root's POSSessionManager of the signed-in site and user.
    property QtObject sessionManager

    objectName: "homeScreen"
    title: "VexaSell"

    HomeCubit {
        id: cubit

        objectName: "homeCubit"
    }

    Component.onCompleted: cubit.load()

    appBar: CustomAppBar {
        title: root.title
        hasBackButton: false

        AppBarButton {
            objectName: "openSideMenu"
            text: qsTr("open_menu")
            icon.source: "qrc:/assets/menu.svg"
            onClicked: Routes.navigate("/sideMenu")
        }
    }

    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Label {
            objectName: "homeUserName"
            width: parent.width
            text: cubit.state.fullName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft // mirrored in Arabic
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: AppStyle.textColor
        }
        Label {
            objectName: "homeError"
            visible: cubit.state.errorMessage.length > 0
            width: parent.width
            text: cubit.state.errorMessage
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: AppStyle.errorColor
            wrapMode: Text.Wrap
        }
        CustomLoadingIndicator {
            visible: cubit.state.isLoading && cubit.state.features.length === 0
        }
        Label {
            objectName: "homeNoFeatures"
            visible: !cubit.state.isLoading && cubit.state.features.length === 0
            text: qsTr("no_features")
            color: AppStyle.dimmedTextColor
        }
        ListView {
            objectName: "featureList"
            width: parent.width
            height: parent.height - y
            clip: true
            spacing: 8
            // Lists stop hard at their ends.
            boundsBehavior: Flickable.StopAtBounds
            model: cubit.state.features
            delegate: AppTabButton {
                required property var modelData

                objectName: "feature_" + modelData.id
                width: ListView.view.width
                text: modelData.title
            }
        }
    }
}
