import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos

/// The payment method cards: one choice per method with its picture, its title and, on the cards not
/// selected, the amount entered on it. In landscape a double tap puts the remaining amount on a card.
Flow {
    id: root

    required property PaymentMethodSelector selector

    spacing: 8
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: root.selector

        delegate: RadioButton {
            id: card

            required property int index
            required property var model

            readonly property string title: card.model.title
            readonly property bool selected: card.model.selected
            readonly property string amount: card.model.amount
            readonly property bool amountShown: root.selector.showAmounts && !card.selected

            objectName: "paymentMethod_" + card.index
            width: 160
            autoExclusive: false
            checked: card.selected
            focusPolicy: Qt.TabFocus
            text: card.amountShown ? card.title + "\n" + card.amount : card.title
            Accessible.name: card.amountShown ? card.title + " " + card.amount : card.title
            Accessible.onPressAction: if (enabled) root.selector.choose(card.index)
            Keys.onReturnPressed: root.selector.choose(card.index)
            Keys.onEnterPressed: root.selector.choose(card.index)
            // The holder decides the selection: the click only asks.
            onClicked: {
                card.checked = Qt.binding(() => card.selected);
                root.selector.choose(card.index);
            }
            onDoubleClicked: {
                if (ContextExtensions.isLandscape)
                    root.selector.doubleTap(card.index);
            }

            // The card's colour shows the choice.
            indicator: null
            contentItem: Row {
                spacing: 8

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    source: card.model.icon
                    width: 24
                    height: 24
                    sourceSize: Qt.size(24, 24)
                    Accessible.ignored: true
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.text
                    textFormat: Text.PlainText
                    color: card.selected ? "white" : AppStyle.textColor
                    Accessible.ignored: true
                }
            }
            background: Rectangle {
                radius: 8
                color: card.selected ? AppStyle.primaryColor : AppStyle.backgroundColor
                border.width: card.visualFocus ? 2 : 0
                border.color: AppStyle.textColor
            }
        }
    }
}
