import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The generic item selector over its GenericSelectorModel: an optional search box, then the items with
/// the selected ones first, narrowed as the user types. A tap (or Enter, Space, the press action) on a row
/// chooses it and closes the dialog. Alt+S puts the focus into the search box, Alt+Shift+S onto the first
/// row; Tab moves between rows. Opened by `Popups.showGenericSelector`.
FocusRequester {
    id: root

    required property GenericSelectorModel model
    /// The dialog it sits in (set by Popups).
    property var dialog
    /// Shown in place of the list when there are no items at all, or when the search matches none.
    property Component emptyView: defaultEmptyView
    property Component noResultsView: defaultEmptyView
    /// The subtitles are phone numbers.
    property bool subtitleIsPhone: false

    readonly property real screenHeight: ContextExtensions.height

    objectName: "genericSelector"
    implicitHeight: column.implicitHeight
    Keys.onPressed: event => _private.onKey(event)
    Keys.onReleased: event => _private.onKey(event)

    // The height rules follow the window while the selector is open.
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
            if (root.model.searchable)
                search.forceActiveFocus();
        }
    }

    Column {
        id: column

        width: parent.width
        spacing: 0

        Item {
            width: parent.width
            height: search.visible ? search.height + 16 : 0

            SelectorSearchField {
                id: search

                objectName: "genericSelectorSearch"
                // Before the field: Alt+S must not type an "s".
                Keys.onPressed: event => _private.onKey(event)
                Keys.onReleased: event => _private.onKey(event)
                visible: root.model.searchable
                anchors.centerIn: parent
                width: parent.width - 32
                onTextEdited: root.model.searchText = text
                onCleared: {
                    root.model.searchText = "";
                    root.forceActiveFocus();
                }
            }
        }

        Item {
            width: parent.width
            height: Math.max(root.model.minimumListHeight(root.screenHeight),
                             Math.min(root.model.isEmpty || root.model.noResults ? nothingLoader.implicitHeight : list.contentHeight,
                                      root.model.maximumListHeight(root.screenHeight, 0, 0, 0)))

            ListView {
                id: list

                objectName: "generic_selector_list"
                anchors.fill: parent
                visible: !root.model.isEmpty && !root.model.noResults
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.model
                ScrollBar.vertical: ScrollBar {}

                delegate: SelectorRow {
                    required property int index
                    required title
                    required subtitle
                    required selected

                    objectName: "generic_selector_item_" + index
                    width: ListView.view.width
                    subtitleIsPhone: root.subtitleIsPhone
                    onClicked: root.model.choose(index)

                    Rectangle {
                        anchors.bottom: parent.bottom
                        x: 15
                        width: parent.width - 30
                        height: 1
                        color: AppStyle.dividerColor
                    }
                }
            }
            Loader {
                id: nothingLoader

                anchors.centerIn: parent
                active: root.model.isEmpty || root.model.noResults
                sourceComponent: root.model.isEmpty ? root.emptyView : root.noResultsView
            }
        }

        Item {
            width: 1
            height: 10
        }
    }

    Component {
        id: defaultEmptyView

        Label {
            objectName: "genericSelectorNothing"
            text: qsTr("no_items_found")
            color: AppStyle.greyColor
        }
    }

    QtObject {
        id: _private

        function onKey(event: var) {
            const action = root.model.keyAction(event.key, event.modifiers, event.isAutoRepeat);
            if (action === SelectorKeyAction.FocusSearch && search.visible) {
                search.forceActiveFocus();
                event.accepted = true;
            } else if (action === SelectorKeyAction.FocusFirstRow && list.count > 0) {
                list.positionViewAtBeginning();
                list.currentIndex = 0;
                list.itemAtIndex(0).forceActiveFocus();
                event.accepted = true;
            } else {
                event.accepted = false;
            }
        }
    }
}
