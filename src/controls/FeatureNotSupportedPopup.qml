import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The notice that this device cannot offer a feature: the message alone; Escape or a tap outside closes it.
AppPopup {
    objectName: "featureNotSupportedPopup"
    message: qsTr("feature_not_supported")
}
