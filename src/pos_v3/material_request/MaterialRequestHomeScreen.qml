import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Home
import VexaSell.App

/// The home of the material-request module (route "/material-request"): the module's title and the
/// feature buttons the signed-in user holds (inward, outward, a new request), as the home screen lists
/// them; they follow the home controller's modules. The home button goes back to the home screen.
AppDirectionalScaffold {
    id: root

    /// The home screen's controller, below this page.
    readonly property HomeScreenController controller: PosModules.currentHome()
    readonly property var features: controller ? (controller.modules, controller.moduleFeatures("VexaMaterialRequest")) : []

    objectName: "materialRequestHomeScreen"
    title: qsTr("vexa_material_requests")

    appBar: CustomAppBar {
        title: root.title
        hasBackButton: false
        hasHome: true
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        contentHeight: buttons.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ModuleHomeButtons {
            id: buttons

            objectName: "materialRequestFeatures"
            x: 16
            y: 10
            width: flickable.width - 32
            features: root.features
            onActivated: code => root.controller.activate(code)
        }
    }
}
