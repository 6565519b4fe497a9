import QtQuick
import VexaSell.Widgets

/// The filter button of the paged item selector: the filter icon, which opens the opener's filter screen
/// (made with `filters`, the model's `filterValues()`: the filters in force) over the selector, 500 wide in
/// landscape and over the whole window in portrait. The values the screen closes its dialog with are
/// applied; closed another way, nothing changes. Shown only where the model has filters and a screen is given.
AppIconButton {
    id: root

    required property PagedSelectorModel model
    property Component filterScreen

    visible: model.hasFilters && filterScreen !== null
    color: AppStyle.primaryColor
    icon.source: "qrc:/assets/filter_icon.svg"
    text: qsTr("filter")
    onClicked: Popups.showDialog(root, root.filterScreen, { dialogWidth: 500, expand: true }, filters => {
        if (filters !== undefined)
            root.model.applyFilters(filters);
    }, { filters: root.model.filterValues() })
}
