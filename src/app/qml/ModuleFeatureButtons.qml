pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Home

/// The feature buttons of one home module; a press runs the feature's activation on the home controller
/// (platform check, one-time-code gate, shift gate, then the feature's screen).
Flow {
    id: root

    required property HomeScreenController controller
    /// The module's FeatureDescription values.
    required property var features

    spacing: 8

    Repeater {
        model: root.features.length

        delegate: AppFlatButton {
            id: featureButton

            required property int index
            // The features may have shrunk before the Repeater's count follows.
            readonly property var modelData: index < root.features.length ? root.features[index] : ({ code: "", titleKey: "" })

            objectName: "feature_" + modelData.code
            width: 120
            text: qsTr(modelData.titleKey)
            onClicked: root.controller.activate(modelData.code)

            // The feature's picture in a tinted box, its name under it.
            contentItem: Column {
                spacing: 6

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 48
                    radius: 10
                    color: Qt.rgba(AppStyle.primaryColor.r, AppStyle.primaryColor.g, AppStyle.primaryColor.b, 0.1)
                    border.width: featureButton.visualFocus ? 2 : 0
                    border.color: AppStyle.primaryColor

                    Image {
                        objectName: "featureIcon_" + featureButton.modelData.code
                        anchors.centerIn: parent
                        source: featureButton.modelData.icon ? "qrc:/" + featureButton.modelData.icon : ""
                        sourceSize: Qt.size(28, 28)
                        Accessible.ignored: true
                    }
                }
                Label {
                    width: parent.width
                    text: featureButton.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
            background: null
        }
    }
}
