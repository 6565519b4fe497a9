import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing
import VexaSell.Pos

/// The customer search: a search box, the filter button to the four field filters, and the stored
/// customers 20 a page, each with its avatar, title, phone and, when it has any, a details button. A tap
/// chooses the customer.
CustomerDialogFrame {
    id: root

    property CustomerSearchController controller
    readonly property PagedSelectorModel selector: controller.selector

    objectName: "customerSearchDialog"
    title: qsTr("select_customer")
    onOpened: {
        searchField.forceActiveFocus();
        root.selector.list.loadFirstPage();
    }

    function focusFirstRow() {
        if (list.count === 0)
            return;
        list.currentIndex = 0;
        list.currentItem.forceActiveFocus(Qt.TabFocusReason);
    }

    // In a landscape window Alt+S goes to the search box and Alt+Shift+S to the first customer.
    function onSelectorKey(event) {
        const action = root.selector.keyAction(event.key, event.modifiers, event.isAutoRepeat);
        if (action === SelectorKeyAction.FocusSearch)
            searchField.forceActiveFocus(Qt.ShortcutFocusReason);
        else if (action === SelectorKeyAction.FocusFirstRow)
            root.focusFirstRow();
        event.accepted = action !== SelectorKeyAction.None;
    }

    // The height rules and the keys follow the window while the search is open.
    Binding {
        target: root.selector
        property: "landscape"
        value: content.ContextExtensions.isLandscape
    }

    ColumnLayout {
        id: content

        anchors.fill: parent
        spacing: 8
        Keys.onPressed: event => root.onSelectorKey(event)
        Keys.onReleased: event => root.onSelectorKey(event)
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true

        RowLayout {
            Layout.fillWidth: true

            SelectorSearchField {
                id: searchField

                objectName: "customerSearchField"
                Layout.fillWidth: true
                text: root.selector ? root.selector.searchText : ""
                inputMethodHints: Qt.ImhNoPredictiveText
                // Before the field: Alt+S must not type an "s".
                Keys.onPressed: event => root.onSelectorKey(event)
                Keys.onReleased: event => root.onSelectorKey(event)
                onTextEdited: root.selector.searchText = text
                onCleared: {
                    root.selector.clearSearch();
                    list.forceActiveFocus();
                }
                // Enter goes on to the first result, marked, where a second Enter chooses it: the cashier
                // sees which customer it is before it is taken.
                onAccepted: root.focusFirstRow()
            }
            // The four field filters on the generic filter screen, with its clear-all.
            PagedSelectorFilterButton {
                objectName: "customerFilterButton"
                model: root.selector
                filterScreen: Component {
                    GenericFilterScreen {
                        objectName: "customerFilters"
                        fieldPrefix: "customerFilter"
                    }
                }
            }
        }

        ListView {
            id: list

            objectName: "customerSearchList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.selector
            keyNavigationEnabled: true
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: root.title
            delegate: ItemDelegate {
                id: customerRow

                required property int index
                required property var item
                required property string title
                required property string subtitle
                required property bool selected

                objectName: "customerRow_" + item.id
                width: ListView.view.width
                focusPolicy: Qt.StrongFocus
                highlighted: selected || ListView.isCurrentItem
                text: title
                Accessible.role: Accessible.ListItem
                Accessible.name: subtitle === "" ? title : title + ", " + subtitle
                Accessible.selected: selected
                Accessible.onPressAction: if (enabled) customerRow.clicked()
                Keys.onReturnPressed: customerRow.clicked()
                Keys.onEnterPressed: customerRow.clicked()
                onClicked: root.selector.choose(index)
                Component.onCompleted: root.selector.list.rowShown(index)

                contentItem: RowLayout {
                    spacing: 8

                    CustomerAvatar {
                        initials: customerRow.item.initials
                        picture: customerRow.item.picture
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: customerRow.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            font.bold: true
                            Accessible.ignored: true
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: customerRow.subtitle !== ""
                            text: customerRow.subtitle
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: AppStyle.dimmedTextColor
                            Accessible.ignored: true
                        }
                    }
                    AppFlatButton {
                        objectName: "customerRowDetails"
                        text: "ⓘ"
                        font.pixelSize: 22
                        foregroundColor: AppStyle.primaryTextColor
                        enabled: customerRow.item.hasDetails
                        opacity: enabled ? 1 : 0
                        Accessible.name: qsTr("customer_details")
                        onClicked: root.controller.showDetails(customerRow.index)
                    }
                }
            }

            footer: Label {
                width: ListView.view ? ListView.view.width : 0
                padding: 12
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: {
                    const list = root.selector ? root.selector.list : null;
                    if (!list)
                        return "";
                    switch (list.status) {
                    case PagedListModel.LoadingFirstPage:
                    case PagedListModel.LoadingNextPage:
                        return qsTr("loading");
                    case PagedListModel.NoItemsFound:
                        return qsTr("no_customers_found");
                    case PagedListModel.FirstPageError:
                    case PagedListModel.NextPageError:
                        return list.error;
                    default:
                        return "";
                    }
                }
                visible: text !== ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        AppFlatButton {
            objectName: "customerSearchRetry"
            Layout.alignment: Qt.AlignHCenter
            visible: root.selector !== null && (root.selector.list.status === PagedListModel.FirstPageError
                                                || root.selector.list.status === PagedListModel.NextPageError)
            text: qsTr("try_again")
            foregroundColor: AppStyle.primaryTextColor
            onClicked: root.selector.list.retry()
        }
    }
}
