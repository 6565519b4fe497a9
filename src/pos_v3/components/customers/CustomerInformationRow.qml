import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The selected customer's cards of the landscape sales and quotation screens, wrapping onto further
/// lines: name, number, group, phone, available credit, credit limit and, with ZATCA, the VAT number
/// and one buyer id. Four share a line, each its title over its value, so that the eight take two low
/// lines and the cart under them keeps the room a till needs.
Flow {
    id: root

    required property CustomerInformationCards cards
    readonly property real cardWidth: root.cards ? root.cards.cardWidth(Window.width, Window.width > Window.height) : 0
    readonly property real shareWidth: Math.floor((root.width - 3 * root.spacing) / 4)

    objectName: "customerInformation"
    spacing: 6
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
            // A quarter of the row, at least the card width and at most the row's; a long value is elided
            // (screen readers read it whole).
            width: Math.min(root.width, Math.max(root.cardWidth, root.shareWidth))
            height: 40
            radius: 8
            color: "white"
            border.color: AppStyle.dividerColor
            Accessible.role: Accessible.StaticText
            Accessible.name: title + ": " + shownValue

            RowLayout {
                anchors.fill: parent
                anchors.margins: 6
                spacing: 6

                Rectangle {
                    readonly property string picture: ({ person: "qrc:/assets/person.svg", group: "qrc:/assets/group.svg" })[card.icon] || ""

                    implicitWidth: 28
                    implicitHeight: 28
                    radius: 14
                    color: AppStyle.backgroundColor
                    Accessible.ignored: true

                    TintedIcon {
                        anchors.centerIn: parent
                        visible: parent.picture.length > 0
                        source: parent.picture
                        size: 16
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
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        Layout.fillWidth: true
                        text: card.title + ":"
                        textFormat: Text.PlainText
                        font.bold: true
                        font.pixelSize: 11
                        // A long title ("Commercial registration number:") shrinks a little rather than lose its end.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 9
                        color: AppStyle.primaryTextColor
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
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
}
