import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Home
import VexaSell.App

/// The quotation module's home: its feature buttons, each passing the gates of the home screen's.
AppDirectionalScaffold {
    id: root

    /// The home screen's controller, which lists the modules the user's features grant.
    readonly property HomeScreenController controller: PosModules.home()
    readonly property var features: root.controller ? root.controller.moduleFeatures("VexaPOSQuotation") : []

    objectName: "quotationHomeScreen"
    title: qsTr("vexa_quotation")
    backgroundColor: "#F7F7F8"

    appBar: CustomAppBar {
        title: root.title
        hasBackButton: false
        hasHome: true
    }

    Flickable {
        anchors.fill: parent
        contentHeight: buttons.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Flow {
            id: buttons

            y: 10
            x: 16
            width: parent.width - 32
            spacing: 8

            Repeater {
                model: root.features.length

                delegate: AppFlatButton {
                    id: featureButton

                    required property int index
                    readonly property var modelData: root.features[index]

                    objectName: "feature_" + modelData.code
                    width: 120
                    text: qsTr(modelData.titleKey)
                    onClicked: root.controller.activate(modelData.code)

                    contentItem: Label {
                        text: featureButton.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                    background: Rectangle {
                        implicitHeight: 72
                        radius: 8
                        color: Qt.rgba(AppStyle.primaryColor.r, AppStyle.primaryColor.g, AppStyle.primaryColor.b, 0.1)
                        border.width: featureButton.visualFocus ? 2 : 0
                        border.color: AppStyle.primaryColor
                    }
                }
            }
        }
    }
}
