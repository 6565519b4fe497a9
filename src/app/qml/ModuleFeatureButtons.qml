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

            contentItem: Label {
                text: featureButton.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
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
