import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The paged item selector over its PagedSelectorModel: a search box (the query runs 800 ms after the
/// last change; clearing runs it at once), a filter button when the opener offers filters, and the list,
/// which loads its first page when shown and the next one three rows before the end, with indicators for
/// the first load, nothing found, a failed page (with "try_again") and a page on its way. The search box
/// takes the focus when the dialog opens. One row is current, and the only one marked: the selection's
/// row (else the first) whenever a first page comes. Down or Enter in the search box goes on to it, and Up
/// and Down move it with the keys; rows made anew while one has the keys give them to the new current row.
/// A tap (or Enter, Space, the press action) on a row chooses it and closes the dialog.
/// In landscape Alt+S puts the focus into the search box and Alt+Shift+S onto the first row. Mirrored
/// right to left. Opened by `Popups.showPagedItemSelector`, or hosted by a dialog of the opener's that
/// calls `focusSearch()` when it opens.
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
    /// What is chosen; screen readers name the list by it.
    property string title
    /// Said when the query finds nothing.
    property string nothingFoundText: qsTr("no_items_found")
    /// The object name of the row of this index and item.
    property var rowName: (index, item) => "customer_selector_item_" + index
    /// The filter screen, made with `filters` (the model's filterValues()); it closes its dialog with the
    /// applied filters (`dialog.done(map)`). Without one no filter button is shown.
    property Component filterScreen

    readonly property real screenHeight: ContextExtensions.height

    function focusSearch() {
        search.forceActiveFocus();
    }

    objectName: "pagedSelector"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true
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
            root.focusSearch();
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
                // The user sees which row it is before a second Enter takes it.
                onAccepted: _private.focusRow(list.currentIndex)
                Keys.onDownPressed: _private.focusRow(list.currentIndex)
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
                Accessible.role: Accessible.List
                Accessible.name: root.title
                ScrollBar.vertical: ScrollBar {}
                onCountChanged: {
                    if (count === 0) {
                        _private.firstPageShown = false;
                    } else if (!_private.firstPageShown) {
                        _private.firstPageShown = true;
                        currentIndex = Math.max(0, root.model.selectedRow());
                    }
                }
                onCurrentItemChanged: {
                    if (activeFocus && currentItem)
                        currentItem.forceActiveFocus(Qt.TabFocusReason);
                }

                delegate: SelectorRow {
                    id: row

                    required property int index
                    required property var item
                    required title
                    required subtitle
                    required selected

                    objectName: root.rowName(index, item)
                    width: ListView.view.width
                    subtitleIsPhone: root.subtitleIsPhone
                    marked: ListView.isCurrentItem
                    onActiveFocusChanged: {
                        if (activeFocus)
                            list.currentIndex = index;
                    }
                    Keys.onUpPressed: _private.focusRow(index - 1)
                    Keys.onDownPressed: _private.focusRow(index + 1)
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
                nothingFoundText: root.nothingFoundText
            }
        }

        Item {
            width: 1
            height: 10
        }
    }

    QtObject {
        id: _private

        /// The current row was placed for the rows shown (it is again once they are gone).
        property bool firstPageShown: false

        function focusRow(index: int) {
            if (index < 0 || index >= list.count)
                return;
            list.currentIndex = index;
            list.positionViewAtIndex(index, ListView.Contain);
            // A row not drawn yet takes the keys from the list once it is.
            (list.currentItem ?? list).forceActiveFocus(Qt.TabFocusReason);
        }

        function onKey(event: var) {
            const action = root.model.keyAction(event.key, event.modifiers, event.isAutoRepeat);
            if (action === SelectorKeyAction.FocusSearch) {
                search.forceActiveFocus();
                event.accepted = true;
            } else if (action === SelectorKeyAction.FocusFirstRow && list.count > 0) {
                focusRow(0);
                event.accepted = true;
            } else {
                event.accepted = false;
            }
        }
    }
}
