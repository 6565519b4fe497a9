import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.PosHome
import VexaSell.App

/// The POS module's home ("/pos"): its feature buttons, each opening its module behind an open shift,
/// and, while a shift is open, the close-shift button. The home button leaves it for the home screen.
AppDirectionalScaffold {
    id: root

    objectName: "posHomeScreen"
    title: qsTr(page.titleKey)

    PosHomePage {
        id: page
    }

    appBar: CustomAppBar {
        title: root.title
        hasBackButton: false
        hasHome: true
    }

    Flickable {
        anchors.fill: parent
        contentHeight: buttons.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ModuleHomeButtons {
            id: buttons

            objectName: "posFeatures"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            features: page.features
            namePrefix: "posFeature_"
            onActivated: code => page.activate(code)
        }
    }

    floatingActionButton: closeShiftButton

    AppIconButton {
        id: closeShiftButton

        objectName: "posHomeCloseShift"
        visible: page.showCloseShift
        width: 56
        height: 56
        color: "white"
        text: qsTr("close_shift")
        icon.source: "qrc:/assets/close_shift.svg"
        // The home is left when the shift was closed (PosModules' calling page).
        onClicked: PosModules.closeShift()

        background: Rectangle {
            radius: width / 2
            color: AppStyle.primaryColor
            border.width: closeShiftButton.visualFocus ? 3 : 0
            border.color: AppStyle.textColor
        }
    }
}
