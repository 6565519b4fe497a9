import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing

/// The chooser over a listing of people (the customers): a dialog in landscape, a sheet with its handle
/// and the title in portrait, holding the listing (30 rows a page, the hint line under its header) whose
/// rows are person cards. Each opening loads the metadata and the first page again; a tap on a row
/// closes it with `chosen(row)`.
///
///     ListingItemSelectorDialog {
///         title: qsTr("select_customer")
///         hint: qsTr("listing_customer_search_hint")
///         initialFilters: ListingItemSelector.customerFilters(profileId)
///         selectedId: cubit.customerId
///         onChosen: row => cubit.chooseCustomer(row)
///     }
AdaptiveDialog {
    id: root

    property string businessObject: "customer"
    property var initialFilters: ({})
    property string hint
    /// The row id of the person chosen before.
    property string selectedId

    signal chosen(var row)

    titled: true
    sheetTitled: true
    expand: true

    Loader {
        id: content

        anchors.fill: parent
        active: root.opened || root.visible
        focus: true
        sourceComponent: ListingWidget {
            businessObject: root.businessObject
            pageSize: ListingItemSelector.pageSize
            initialFilters: root.initialFilters
            hint: root.hint
            filtersShown: false
            focus: true
            delegate: ListingPersonCard {
                property var row
                property int index

                objectName: "listingPerson_" + (row ? row.id : "")
                width: parent ? parent.width : implicitWidth
                name: row ? ListingItemSelector.personName(row) : ""
                // A row without a name is read by its id.
                Accessible.name: name.length > 0 ? name : row ? row.id : ""
                isSelected: row ? ListingItemSelector.isSelected(row, root.selectedId) : false
                onClicked: {
                    root.chosen(row);
                    root.done(true);
                }
            }
        }
    }
}
