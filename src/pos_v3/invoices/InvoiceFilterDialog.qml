pragma ComponentBehavior: Bound
import QtQuick
import VexaSell.Widgets
import VexaSell.Listing
import VexaSell.Invoices

/// The filter form of the invoice search: posting dates from and to (chosen with the date chooser),
/// customer name and mobile, invoice number, with the filter-off action. It stays open with the cubit's
/// message while the values are invalid, and closes once they are applied. A dialog, a sheet in portrait.
Item {
    id: root

    required property InvoiceListCubit controller
    /// The dialog while the form is open.
    property var dialog: null
    readonly property bool opened: dialog !== null

    signal closed()

    function open() {
        if (root.dialog)
            return;
        root.dialog = Popups.showDialog(root, form, { dialogWidth: 500, expand: true, scrollControlled: false }, values => {
            root.dialog = null;
            if (values !== undefined)
                root.controller.updateFilters(values);
            root.closed();
        }, {
            filters: root.controller.filterSpecifications,
            validator: values => root.controller.validateFilters(values)
        });
    }

    Component {
        id: form

        GenericFilterScreen {
            objectName: "invoiceFilterDialog"
            fieldPrefix: "invoiceFilter"
        }
    }
}
