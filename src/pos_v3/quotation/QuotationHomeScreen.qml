import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Home
import VexaSell.App

/// The quotation module's home (route "/quotation"): its feature buttons with their pictures, each passing
/// the gates of the home screen's; they follow the home controller's modules.
AppDirectionalScaffold {
    id: root

    /// The home screen's controller, below this page.
    readonly property HomeScreenController controller: PosModules.currentHome()
    readonly property var features: controller ? (controller.modules, controller.moduleFeatures("VexaPOSQuotation")) : []

    objectName: "quotationHomeScreen"
    title: qsTr("vexa_quotation")
    backgroundColor: "#F7F7F8"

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

            objectName: "quotationFeatures"
            x: 16
            y: 10
            width: flickable.width - 32
            features: root.features
            onActivated: code => root.controller.activate(code)
        }
    }
}
