import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The small title above a field (the field carries the same name for screen readers).
Label {
    textFormat: Text.PlainText
    font.family: AppStyle.fontFamily
    font.pixelSize: 12
    color: AppStyle.dimmedTextColor
    horizontalAlignment: Text.AlignLeft
    Layout.fillWidth: true
    Accessible.ignored: true
}
