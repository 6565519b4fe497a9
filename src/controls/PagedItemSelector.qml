import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The paged item selector over its PagedSelectorModel: a search box (the query runs 800 ms after the
/// last change; clearing runs it at once), a filter button when the opener offers filters, and the list,
/// which loads its first page when shown and the next one three rows before the end, with indicators for
/// the first load, nothing found, a failed page (with "retry") and a page on its way. A tap (or Enter,
/// Space, the press action) on a row chooses it and closes the dialog. In landscape Alt+S puts the focus
/// into the search box and Alt+Shift+S onto the first row. Opened by `Popups.showPagedItemSelector`.
FocusScope {
    id: root

    required property PagedSelectorModel model
    /// The dialog it sits in (set by Popups).
    property var dialog
    /// Views at the start and the end of each row, given the row's item as `modelItem`.
    property Component leading
    property Component trailing
    /// The subtitles are phone numbers.
    property bool subtitleIsPhone: false
    /// The filter screen, made with `filters` (the model's filterValues()); it closes its dialog with the
    /// applied filters (`dialog.done(map)`). Without one no filter button is shown.
    property Component filterScreen

    readonly property real screenHeight: ContextExtensions.height

    objectName: "pagedSelector"
    implicitHeight: column.implicitHeight
    Keys.onPressed: event => _private.onKey(event)
    Keys.onReleased: event => _private.onKey(event)
    Component.onCompleted: model.list.loadFirstPage()

    // The height rules and the keys follow the window while the selector is open.
    Binding {
        target: root.model
        property: "landscape"
        value: root.ContextExtensions.isLandscape
    }

    Connections {
        target: root.model

        function onChosen() {
            if (root.dialog)
                root.dialog.done(true);
        }
    }

    Connections {
        target: root.dialog ? root.dialog : null
        ignoreUnknownSignals: true

        function onOpened() {
            if (root.model.landscape)
                search.forceActiveFocus();
        }
    }

    Column {
        id: column

        width: parent.width

        Row {
            x: 16
            width: parent.width - 32
            height: search.height + 16
            spacing: 8

            SelectorSearchField {
                id: search

                objectName: "pagedSelectorSearch"
                // Before the field: Alt+S must not type an "s".
                Keys.onPressed: event => _private.onKey(event)
                Keys.onReleased: event => _private.onKey(event)
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (filterButton.visible ? filterButton.width + parent.spacing : 0)
                onTextEdited: root.model.searchText = text
                onCleared: {
                    root.model.clearSearch();
                    root.forceActiveFocus();
                }
            }
            PagedSelectorFilterButton {
                id: filterButton

                objectName: "pagedSelectorFilter"
                anchors.verticalCenter: parent.verticalCenter
                model: root.model
                filterScreen: root.filterScreen
            }
        }

        Item {
            width: parent.width
            height: root.model.listHeight(root.screenHeight, 0, 0, 0)

            ListView {
                id: list

                objectName: "customer_selector_list"
                anchors.fill: parent
                clip: true
                model: root.model
                ScrollBar.vertical: ScrollBar {}

                delegate: SelectorRow {
                    id: row

                    required property int index
                    required property var item
                    required title
                    required subtitle
                    required selected

                    objectName: "customer_selector_item_" + index
                    width: ListView.view.width
                    subtitleIsPhone: root.subtitleIsPhone
                    leading: root.leading ? root.leading.createObject(row, { modelItem: row.item }) : null
                    trailing: root.trailing ? root.trailing.createObject(row, { modelItem: row.item }) : null
                    onClicked: root.model.choose(index)
                    Component.onCompleted: root.model.list.rowShown(index)

                    Rectangle {
                        anchors.bottom: parent.bottom
                        x: 15
                        width: parent.width - 30
                        height: 1
                        color: AppStyle.dividerColor
                    }
                }

                footer: Item {
                    width: ListView.view.width
                    height: nextPage.visible ? nextPage.height + 16 : 0

                    PagingIndicator {
                        id: nextPage

                        anchors.centerIn: parent
                        list: root.model.list
                        nextPage: true
                    }
                }
            }
            PagingIndicator {
                anchors.centerIn: parent
                list: root.model.list
                nextPage: false
            }
        }

        Item {
            width: 1
            height: 10
        }
    }

    QtObject {
        id: _private

        function onKey(event: var) {
            const action = root.model.keyAction(event.key, event.modifiers, event.isAutoRepeat);
            if (action === SelectorKeyAction.FocusSearch) {
                search.forceActiveFocus();
                event.accepted = true;
            } else if (action === SelectorKeyAction.FocusFirstRow && list.count > 0) {
                list.positionViewAtBeginning();
                list.itemAtIndex(0).forceActiveFocus();
                event.accepted = true;
            } else {
                event.accepted = false;
            }
        }
    }
}
