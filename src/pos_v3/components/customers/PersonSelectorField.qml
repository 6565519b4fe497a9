import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing
import VexaSell.Pos

/// The customer field over the site's "customer" listing (the payment entry's): the title and a down
/// arrow while none is chosen, else the chosen row's initials and name with a clear button; a tap opens
/// the chooser of the POS profile's customers. While `showDetails` and the row has its document, a
/// button beside it opens that document on a page of its own.
///
///     PersonSelectorField {
///         title: qsTr("customers")
///         selectorTitle: qsTr("select_customer")
///         searchHint: qsTr("listing_customer_search_hint")
///         posProfileId: page.posProfileId
///         selected: cubit.state.selectedCustomer
///         onChosen: row => cubit.chooseCustomer(row)
///         onCleared: cubit.clearCustomer()
///     }
Item {
    id: root

    property string title
    property string selectorTitle
    property string searchHint
    property string posProfileId
    /// The chosen listing row; undefined while none is chosen.
    property var selected
    property bool showDetails: false
    /// The signed-in site: only its own documents are opened with the user's token.
    property url siteAddress
    readonly property bool hasSelection: person.hasSelection

    signal chosen(var row)
    signal cleared

    function open() {
        chooser.open();
    }

    objectName: "personSelector"
    implicitHeight: row.implicitHeight + 16
    implicitWidth: 320
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    PersonSelector {
        id: person

        selected: root.selected
        showDetails: root.showDetails
        siteAddress: root.siteAddress
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 4

        ItemDelegate {
            id: tile

            objectName: "personSelectorTile"
            Layout.fillWidth: true
            text: person.hasSelection ? person.name : root.title
            focusPolicy: Qt.StrongFocus
            font.family: AppStyle.fontFamily
            Accessible.name: person.hasSelection ? root.title + ": " + person.name : root.title
            Accessible.onPressAction: if (enabled) tile.clicked()
            Keys.onReturnPressed: tile.clicked()
            Keys.onEnterPressed: tile.clicked()
            onClicked: chooser.open()
            background: Rectangle {
                radius: 10
                color: "white"
                border.width: tile.visualFocus ? 2 : 1
                border.color: tile.visualFocus ? AppStyle.primaryColor : AppStyle.dividerColor
            }
            contentItem: RowLayout {
                spacing: 8

                CustomerAvatar {
                    visible: person.hasSelection
                    initials: person.initials
                    border.width: 1.5
                    border.color: AppStyle.primaryColor
                }
                Label {
                    objectName: "personSelectorName"
                    Layout.fillWidth: true
                    text: tile.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    font.family: AppStyle.fontFamily
                    font.pixelSize: 14
                    font.bold: person.hasSelection
                    color: person.hasSelection ? AppStyle.primaryTextColor : AppStyle.textColor
                    Accessible.ignored: true
                }
                AppFlatButton {
                    id: clear

                    objectName: "personSelectorClear"
                    visible: person.hasSelection
                    text: "✕"
                    foregroundColor: AppStyle.accentTextColor
                    Accessible.name: qsTr("remove_customer")
                    onClicked: {
                        // The button goes with the customer; the keys stay with the field.
                        tile.forceActiveFocus(clear.visualFocus ? Qt.TabFocusReason : Qt.OtherFocusReason);
                        root.cleared();
                    }
                }
                Label {
                    visible: !person.hasSelection
                    text: "▾"
                    Accessible.ignored: true
                }
            }
        }
        AppFlatButton {
            objectName: "personSelectorDetails"
            visible: person.detailsVisible
            text: "ⓘ"
            font.pixelSize: 24
            foregroundColor: AppStyle.primaryTextColor
            Accessible.name: qsTr("customer_details")
            onClicked: Navigation.normalNavigate("qrc:/qt/qml/VexaSell/Widgets/BasicPdfScreen.qml",
                                                 { address: person.documentUrl.toString(), title: person.name }, null)
        }
    }

    ListingItemSelectorDialog {
        id: chooser

        objectName: "personSelectorChooser"
        title: root.selectorTitle
        hint: root.searchHint
        initialFilters: ListingItemSelector.customerFilters(root.posProfileId)
        selectedId: person.selectedId
        onChosen: chosenRow => root.chosen(chosenRow)
        // Keyboard users carry on from the field.
        onClosed: tile.forceActiveFocus()
    }
}
