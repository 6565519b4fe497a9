import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The selected customer's cards of the landscape sales and quotation screens, wrapping onto further
/// lines: name, number, group, phone, available credit, credit limit and, with ZATCA, the VAT number
/// and one buyer id.
Flow {
    id: root

    required property CustomerInformationCards cards
    readonly property real cardWidth: root.cards ? root.cards.cardWidth(Window.width, Window.width > Window.height) : 0

    objectName: "customerInformation"
    spacing: 8
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: root.cards
        delegate: Rectangle {
            id: card

            required property int index
            required property string icon
            required property string title
            required property string value
            required property bool amount
            required property string currencyTitle

            readonly property string shownValue: amount ? value + " " + currencyTitle : value

            objectName: "customerCard_" + index
            // As wide as its texts need, at least the card width and at most the row's.
            width: Math.min(root.width, Math.max(root.cardWidth, cardContent.implicitWidth + 16))
            height: 56
            radius: 8
            color: "white"
            border.color: AppStyle.dividerColor
            Accessible.role: Accessible.StaticText
            Accessible.name: title + ": " + shownValue

            RowLayout {
                id: cardContent

                anchors.fill: parent
                anchors.margins: 8
                spacing: 8

                Rectangle {
                    readonly property string picture: ({ person: "qrc:/assets/person.svg", group: "qrc:/assets/group.svg" })[card.icon] || ""

                    implicitWidth: 32
                    implicitHeight: 32
                    radius: 16
                    color: AppStyle.backgroundColor
                    Accessible.ignored: true

                    TintedIcon {
                        anchors.centerIn: parent
                        visible: parent.picture.length > 0
                        source: parent.picture
                        size: 18
                        color: AppStyle.primaryColor
                    }
                    Label {
                        anchors.centerIn: parent
                        visible: parent.picture.length === 0
                        color: AppStyle.primaryTextColor
                        text: ({ numbers: "#", phone: "☎", credit_card: "💳" })[card.icon] || ""
                        Accessible.ignored: true
                    }
                }
                Label {
                    text: card.title + ":"
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 14
                    color: AppStyle.primaryTextColor
                    Accessible.ignored: true
                }
                Label {
                    Layout.fillWidth: true
                    text: card.shownValue
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    Accessible.ignored: true
                }
            }
        }
    }
}
