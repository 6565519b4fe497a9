import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.MaterialRequest

/// The filter pane above a request list: a search (sent after a pause in typing, or at once on Enter),
/// the schedule date, the warehouse and a button that clears all three. The values live in the page's
/// holder; every change reads the list again.
ColumnLayout {
    id: root

    required property MaterialRequestListPage page
    readonly property GetMaterialRequestsCubit requests: page.requests

    spacing: 8

    function search() {
        pause.stop();
        root.page.search(searchField.text);
    }

    TextField {
        id: searchField

        objectName: "materialRequestSearch"
        Layout.fillWidth: true
        text: root.requests.searchText
        placeholderText: qsTr("search")
        horizontalAlignment: Text.AlignLeft
        Accessible.name: qsTr("search")
        onTextEdited: pause.restart()
        Keys.onReturnPressed: root.search()
        Keys.onEnterPressed: root.search()
    }
    Timer {
        id: pause

        interval: 500
        onTriggered: root.search()
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        SelectDateBox {
            objectName: "materialRequestDateFilter"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            // The prompt or the day stays whole; the warehouse gives way in a narrow window.
            Layout.minimumWidth: implicitWidth
            dateText: root.requests.state.scheduleDate
            first: root.requests.firstFilterDate
            last: root.requests.lastFilterDate
            onClosed: picked => root.page.selectFilterDate(picked)
        }
        SelectSourceWarehouse {
            objectName: "materialRequestWarehouseFilter"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            names: root.page.warehouses.state.warehouseNames
            storedText: root.requests.warehouseText
            canClear: root.requests.state.hasWarehouseFilter
            onChosen: name => root.page.filterByWarehouse(name)
            onCleared: root.page.filterByWarehouse("")
        }
        AppFlatButton {
            objectName: "materialRequestClearFilters"
            text: "\u2715"
            Accessible.name: qsTr("clear_filters")
            onClicked: {
                pause.stop();
                root.page.clearFilters();
            }
        }
    }
}
