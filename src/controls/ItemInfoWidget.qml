import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// An information row: the label (grey) over the value (dark bold) in a list tile, an optional control at
/// its end (`trailing`), over a hairline divider. `valueItem` replaces the value text. Screen readers read
/// the label and the value; with `tappable` set the row runs clicked() by pointer, Space, Enter, Return and
/// the press action, and takes the focus in the Tab order.
CustomListTile {
    id: root

    property string label
    property string value
    property Item valueItem

    verticalDensity: 4
    Accessible.name: label + ", " + value
    titleItem: Label {
        text: root.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.family: AppStyle.fontFamily
        font.pixelSize: 14
        color: root.enabled ? AppStyle.greyColor : AppStyle.disabledColor
        Accessible.ignored: true
    }
    subtitleItem: valueItem ? valueItem : valueLabel

    Label {
        id: valueLabel

        objectName: "infoValue"
        visible: root.valueItem === null
        text: root.value
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.family: AppStyle.fontFamily
        font.pixelSize: 14
        font.bold: true
        color: root.enabled ? AppStyle.textColor : AppStyle.disabledColor
        Accessible.ignored: true
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppStyle.dividerColor
    }
}
