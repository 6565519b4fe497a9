import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos

/// The customer search: the paged item selector over the stored customers, 20 a page, in the customer
/// dialog frame. Each row shows the avatar, the name, the phone and, when the customer has any, a details
/// button that opens the customer's details over the search; the filter button opens the four field
/// filters on the generic filter screen. A tap chooses the customer.
CustomerDialogFrame {
    id: root

    property CustomerSearchController controller

    objectName: "customerSearchDialog"
    title: qsTr("select_customer")
    // The selector sets the height of its list: the sheet fits it, untitled.
    dialogHeight: windowHeight * 0.75
    expand: false
    sheetTitled: false
    // Unless a screen opened over the search meanwhile (the filters) has taken the keys.
    onOpened: if (activeFocus) selector.focusSearch()

    PagedItemSelector {
        id: selector

        anchors.fill: parent
        model: root.controller.selector
        title: root.title
        subtitleIsPhone: true
        nothingFoundText: qsTr("no_customers_found")
        // By customer: the tools that choose a customer look for its row.
        rowName: (index, item) => "customerRow_" + item.id
        leading: Component {
            CustomerAvatar {
                required property var modelItem

                initials: modelItem.initials
                picture: modelItem.picture
            }
        }
        trailing: Component {
            // An empty box of the button's size where the customer has no details.
            Item {
                id: trailing

                required property var modelItem

                implicitWidth: details.visible ? details.implicitWidth : 22
                implicitHeight: details.visible ? details.implicitHeight : 22

                AppFlatButton {
                    id: details

                    objectName: "customerRowDetails"
                    anchors.centerIn: parent
                    // A glyph: a square of touch size, not a text button's 88.
                    implicitWidth: Math.max(44, contentItem.implicitWidth + 16)
                    leftPadding: 8
                    rightPadding: 8
                    visible: trailing.modelItem.hasDetails
                    text: "ⓘ"
                    font.pixelSize: 22
                    foregroundColor: AppStyle.primaryTextColor
                    Accessible.name: qsTr("customer_details")
                    onClicked: root.controller.showDetails(trailing.modelItem)
                }
            }
        }
        filterScreen: Component {
            GenericFilterScreen {
                objectName: "customerFilters"
                fieldPrefix: "customerFilter"
            }
        }
    }
}
