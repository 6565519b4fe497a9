pragma ComponentBehavior: Bound
import QtQuick
import VexaSell.Widgets

/// The features of a module's own home, one module tile each, in order; a tile reports its feature's
/// code, whose activation (platform check, one-time-code gate, then the feature) the owner runs.
Column {
    id: root

    /// The module's FeatureDescription values.
    required property var features
    /// Names each tile, followed by its feature's code.
    property string namePrefix: "feature_"

    signal activated(string code)

    spacing: 12

    Repeater {
        model: root.features.length

        delegate: AppTabButton {
            id: tile

            required property int index
            // The features may have shrunk before the Repeater's count follows.
            readonly property var modelData: index < root.features.length ? root.features[index] : ({ code: "", titleKey: "" })

            objectName: root.namePrefix + modelData.code
            width: root.width
            text: qsTr(modelData.titleKey)
            iconSource: modelData.icon ? "qrc:/" + modelData.icon : ""
            onClicked: root.activated(tile.modelData.code)
        }
    }
}
