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
    // In a narrow window the warehouse field takes a line of its own under the date and the clear
    // button, where it has room for its prompt.
    GridLayout {
        readonly property bool narrow: root.width < 480

        Layout.fillWidth: true
        columns: narrow ? 2 : 3
        columnSpacing: 8
        rowSpacing: 4

        // The prompt or the day whole, the warehouse field the rest: with both filling, the date took
        // the whole row and squeezed the warehouse field to nothing.
        SelectDateBox {
            objectName: "materialRequestDateFilter"
            Layout.row: 0
            Layout.column: 0
            Layout.fillWidth: parent.narrow
            dateText: root.requests.state.scheduleDate
            first: root.requests.firstFilterDate
            last: root.requests.lastFilterDate
            onClosed: picked => root.page.selectFilterDate(picked)
        }
        SelectSourceWarehouse {
            objectName: "materialRequestWarehouseFilter"
            Layout.row: parent.narrow ? 1 : 0
            Layout.column: parent.narrow ? 0 : 1
            Layout.columnSpan: parent.narrow ? 2 : 1
            Layout.fillWidth: true
            names: root.page.warehouses.state.warehouseNames
            storedText: root.requests.warehouseText
            canClear: root.requests.state.hasWarehouseFilter
            onChosen: name => root.page.filterByWarehouse(name)
            onCleared: root.page.filterByWarehouse("")
        }
        AppFlatButton {
            objectName: "materialRequestClearFilters"
            Layout.row: 0
            Layout.column: parent.narrow ? 1 : 2
            text: "\u2715"
            Accessible.name: qsTr("clear_filters")
            onClicked: {
                pause.stop();
                root.page.clearFilters();
            }
        }
    }
}
