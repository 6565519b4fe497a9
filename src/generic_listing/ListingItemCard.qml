pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.Listing

/// One listing row as a card: the header line (dates and statuses), the body's table of labelled fields
/// (2 columns, 4 in landscape or from a width of 600) and the footer status chip, in the styles the
/// screen's `styles` give the server's field ids. The card is one button (`tapped`); when the row has
/// links to offer, an expand button opens their chooser: a PDF opens the linked document page, a place
/// the map application.
ItemDelegate {
    id: root

    /// The row (set by the listing view).
    property var row
    property int index
    required property ListingCardStyles styles
    /// The screen's link addresses (the statement places the company in them); none: the links' own.
    property ListingLinkAddresses linkAddresses

    signal tapped()

    objectName: "listingCard_" + (row ? row.id : "")
    width: parent ? parent.width : implicitWidth
    // The card itself takes the focus when its row becomes the list's current one.
    focus: true
    focusPolicy: Qt.StrongFocus
    padding: 12
    Accessible.role: Accessible.Button
    Accessible.name: _private.spokenText
    Accessible.onPressAction: if (enabled) root.tapped()
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    onClicked: root.tapped()

    ListingCardModel {
        id: card

        row: root.row
        styles: root.styles
        linkAddresses: root.linkAddresses
        landscape: root.Window.width > root.Window.height
        windowWidth: root.Window.width
        onLinkDetailsRequested: request => Navigation.normalNavigate("qrc:/qt/qml/VexaSell/Listing/LinkDetailsScreen.qml",
                                                                     { request: request }, null)
        onToastRequested: message => Toasts.showToast(message)
    }

    QtObject {
        id: _private

        // The card's texts in reading order, as a screen reader says the card.
        readonly property string spokenText: {
            const parts = card.headerEntries.map(entry => entry.text);
            for (const tableRow of card.tableRows) {
                for (const cell of tableRow) {
                    if (!cell.empty)
                        parts.push(cell.hasValue ? cell.title + ": " + cell.value : cell.title);
                }
            }
            if (card.footer.visible)
                parts.push(card.footer.text);
            return parts.join(", ");
        }
    }

    background: Rectangle {
        radius: 10
        color: card.cardStyle.backgroundColor
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? card.cardStyle.primaryColor : card.cardStyle.borderColor
    }

    contentItem: RowLayout {
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            Flickable {
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight
                contentWidth: header.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                visible: card.headerEntries.length > 0

                Row {
                    id: header

                    spacing: 12

                    Repeater {
                        model: card.headerEntries

                        Row {
                            id: entry

                            required property var modelData

                            spacing: 4

                            Rectangle {
                                visible: entry.modelData.kind === ListingCardKinds.StatusEntry
                                width: 6
                                height: 6
                                radius: 3
                                anchors.verticalCenter: parent.verticalCenter
                                color: entry.modelData.color
                            }
                            Label {
                                objectName: "cardHeader_" + entry.modelData.text
                                text: entry.modelData.text
                                textFormat: Text.PlainText
                                font.family: AppStyle.fontFamily
                                font.bold: true
                                font.pixelSize: 12
                                color: entry.modelData.color
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: card.columns
                columnSpacing: 12
                rowSpacing: 8

                Repeater {
                    model: card.tableRows.reduce((cells, tableRow) => cells.concat(tableRow), [])

                    ColumnLayout {
                        id: cell

                        required property var modelData

                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            visible: !cell.modelData.empty
                            text: cell.modelData.empty ? "" : cell.modelData.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            font.family: AppStyle.fontFamily
                            font.pixelSize: 12
                            font.weight: cell.modelData.empty ? Font.Normal : cell.modelData.titleWeight
                            color: card.cardStyle.secondaryTextColor
                            Accessible.ignored: true
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: !cell.modelData.empty && cell.modelData.hasValue
                            text: cell.modelData.empty ? "" : cell.modelData.value
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            font.family: AppStyle.fontFamily
                            font.pixelSize: 12
                            font.weight: cell.modelData.empty ? Font.Normal : cell.modelData.valueWeight
                            color: card.cardStyle.textColor
                            Accessible.ignored: true
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                visible: card.footer.visible
                color: card.cardStyle.borderColor
            }
            Rectangle {
                objectName: "cardFooter"
                visible: card.footer.visible
                implicitWidth: chip.implicitWidth + 16
                implicitHeight: chip.implicitHeight + 8
                radius: height / 2
                color: card.footer.visible ? card.footer.background : "transparent"

                Row {
                    id: chip

                    anchors.centerIn: parent
                    spacing: 4

                    Rectangle {
                        width: 6
                        height: 6
                        radius: 3
                        anchors.verticalCenter: parent.verticalCenter
                        color: card.footer.visible ? card.footer.color : "transparent"
                    }
                    Label {
                        text: card.footer.visible ? card.footer.text : ""
                        textFormat: Text.PlainText
                        font.family: AppStyle.fontFamily
                        font.pixelSize: 12
                        color: card.footer.visible ? card.footer.color : "transparent"
                        Accessible.ignored: true
                    }
                }
            }
        }

        AppIconButton {
            objectName: "cardLinks_" + (root.row ? root.row.id : "")
            Layout.alignment: Qt.AlignTop
            visible: card.linkTitles.length > 0
            text: qsTr("documents")
            icon.source: "qrc:/assets/expand_more.svg"
            color: card.cardStyle.primaryColor
            onClicked: Popups.showItemSelector(root, card.linkTitles, -1, title => {
                if (title !== undefined)
                    card.chooseLink(title);
            })
        }
    }
}
