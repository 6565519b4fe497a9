import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A row of the item selectors: a dense list tile, 20 in at both ends, that is chosen by a tap or from the
/// keyboard. A marked row (by default a selected row and the row with the keyboard focus; a selector that
/// keeps one current row marks that one alone), and a row being pressed, has the secondary colour and
/// texts that read on it (title bold 14, subtitle medium 14). A phone number as subtitle keeps its
/// left-to-right order and sits at the end of the row in Arabic.
CustomListTile {
    id: root

    property bool subtitleIsPhone: false
    property bool marked: selected || visualFocus
    readonly property color textColor: marked || down ? ColorContrast.labelColorOn(AppStyle.secondaryColor) : AppStyle.textColor

    dense: true
    tappable: true
    startPadding: 20
    endPadding: 20

    background: Rectangle {
        color: root.marked || root.down ? AppStyle.secondaryColor : "transparent"
    }

    titleItem: Label {
        width: parent ? parent.width : 0
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        font.family: AppStyle.fontFamily
        font.pixelSize: 14
        font.bold: true
        color: root.textColor
        Accessible.ignored: true
    }
    subtitleItem: root.subtitle.length > 0 ? subtitleLabel : null

    Label {
        id: subtitleLabel

        visible: root.subtitle.length > 0
        width: parent ? parent.width : 0
        text: root.subtitle
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: root.subtitleIsPhone && AppDirectionality.isRightToLeft ? Text.AlignRight : Text.AlignLeft
        // A phone reads left to right in every language.
        LayoutMirroring.enabled: false
        font.family: AppStyle.fontFamily
        font.pixelSize: 14
        font.weight: Font.Medium
        color: root.textColor
        Accessible.ignored: true
    }
}
