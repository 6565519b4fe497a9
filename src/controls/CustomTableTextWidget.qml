import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A table cell's text with 4 of space on every side (the shortcut help table).
Label {
    padding: 4
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    font.family: AppStyle.fontFamily
    color: AppStyle.textColor
}
