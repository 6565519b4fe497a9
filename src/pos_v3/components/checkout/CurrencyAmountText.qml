import QtQuick
import VexaSell.Pos

/// An amount with its currency: the two-decimal figure, then the currency's symbol picture or its title.
/// The figure and the currency keep this order in both text directions.
Row {
    id: root

    property var amount
    property string currencyId
    property string currencyTitle
    property alias font: figure.font
    property alias color: figure.color

    readonly property url symbolSource: CurrencyAmount.symbol(root.currencyId)

    spacing: 4
    LayoutMirroring.enabled: false
    Accessible.role: Accessible.StaticText
    Accessible.name: CurrencyAmount.text(root.amount, root.currencyTitle)

    Text {
        id: figure

        text: CurrencyAmount.amountText(root.amount)
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        Accessible.ignored: true
    }
    Image {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.symbolSource.toString() !== ""
        source: root.symbolSource
        // The picture's own size: a bound width or height of an item in a Row is never freed by Qt 6.4.
        sourceSize.width: CurrencyAmount.SymbolSize
        sourceSize.height: CurrencyAmount.SymbolSize
        Accessible.ignored: true
    }
    Text {
        visible: root.symbolSource.toString() === ""
        text: root.currencyTitle
        textFormat: Text.PlainText
        font: figure.font
        color: figure.color
        Accessible.ignored: true
    }
}
