import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// One action of a material request: a raised button as wide as its label, showing a loading
/// indicator (and taking no press) while its operation runs.
AppButton2 {
    id: root

    implicitWidth: Math.max(110, metrics.width + 40)
    shape: AppButton2.Raised
    Accessible.name: text

    TextMetrics {
        id: metrics

        font.pixelSize: root.fontSize
        font.bold: true
        text: root.text
    }
}
