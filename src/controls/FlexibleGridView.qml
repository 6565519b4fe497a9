import QtQuick

/// A grid of `columns` (2) views a row, made as rows are scrolled into view: each view takes an equal share
/// of the row, with `columnSpacing` between them and `rowSpacing` between rows; a last row that is not full
/// leaves the missing shares empty, so a lone view keeps its share of the width.
///
///     FlexibleGridView { items: filters; cell: FilterField {} }
///
/// A cell that declares `cellIndex` or `modelData` receives its place and its entry of `items`.
ListView {
    id: root

    /// The views' data: a number of views or a list.
    property var items: []
    property Component cell
    property int columns: 2
    property real columnSpacing: 8
    property real rowSpacing: 8
    readonly property int itemCount: typeof items === "number" ? items : items.length

    spacing: rowSpacing
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: Math.ceil(itemCount / columns)

    delegate: Row {
        id: gridRow

        required property int index

        width: ListView.view.width
        spacing: root.columnSpacing

        Repeater {
            model: root.columns

            delegate: Loader {
                required property int index

                readonly property int cellIndex: gridRow.index * root.columns + index

                width: (gridRow.width - root.columnSpacing * (root.columns - 1)) / root.columns
                active: cellIndex < root.itemCount
                sourceComponent: root.cell
                onLoaded: {
                    item.width = Qt.binding(() => width);
                    if (item.hasOwnProperty("cellIndex"))
                        item.cellIndex = cellIndex;
                    if (item.hasOwnProperty("modelData"))
                        item.modelData = typeof root.items === "number" ? cellIndex : root.items[cellIndex];
                }
            }
        }
    }
}
