import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.MaterialRequest

/// A new material request: the source warehouse, the schedule date (today to 30 days ahead) and items
/// from the local catalogue with their quantities, sent with "create". Landscape shows the catalogue (or
/// the selected line's editor) beside the form, portrait one scrolling column with the editor in a
/// sheet. A failed warehouse load shows its message alone. While the request is sent the form takes no
/// input. A created request names its number and leaves the form empty for the next one.
///
/// The opener pushes this page with `page`, the screen's C++ half (NewMaterialRequestPage), and deletes
/// it once the page has closed it.
AppDirectionalScaffold {
    id: root

    required property NewMaterialRequestPage page
    readonly property CreateNewItemRequestCubit cubit: page.cubit
    readonly property var state: cubit.state
    readonly property bool landscape: width > height
    readonly property bool sending: state.isCreating
    readonly property bool warehousesFailed: state.warehousesFailed
    readonly property CartLineDetailsController editor: page.lines.editor

    objectName: "createMaterialRequestScreen"
    title: qsTr("create_new_material_in_request")
    backOnEscape: true
    // A request with lines is dropped only once the user agreed.
    asksBeforeLeaving: true
    onLeaveRequested: root.page.leave()
    asksBeforeClosingWindow: true
    onWindowCloseRequested: root.page.closeWindow()

    Component.onDestruction: root.page.close()

    Connections {
        target: root.page

        function onBackRequested() {
            Navigation.goBack(undefined);
        }
        function onWindowCloseAgreed() {
            Navigation.closeWindow();
        }
    }

    /// Gives the form's first field the keys, unless a control of this screen already holds them.
    function focusFirstField(field: Item): void {
        const focused = root.Window.activeFocusItem;
        if (focused && focused.activeFocusOnTab) {
            for (let item = focused; item; item = item.parent) {
                if (item === root)
                    return;
            }
        }
        field.forceActiveFocus(Qt.OtherFocusReason);
    }

    appBar: CustomAppBar {
        title: root.warehousesFailed ? "" : root.title
    }

    MaterialRequestDialogsHost {
        dialogs: root.page.dialogs
    }

    Label {
        objectName: "createMaterialRequestError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: root.warehousesFailed
        text: root.state.getAllWarehousesErrorMessage.toLowerCase()
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: AppStyle.primaryTextColor
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }

    Component {
        id: form

        ColumnLayout {
            spacing: 12

            SelectSourceWarehouse {
                id: warehouse

                objectName: "createMaterialRequestWarehouse"
                Layout.fillWidth: true
                names: root.state.warehouseNames
                storedText: root.cubit.warehouseText
                canClear: root.state.hasSelectedWarehouse
                // The field's text is kept with the form, so a turn of the window, which builds the field
                // again, keeps it.
                onEdited: text => root.cubit.warehouseText = text
                onChosen: name => {
                    root.cubit.warehouseText = name;
                    root.cubit.selectWarehouse(name);
                }
                onCleared: root.cubit.clearWarehouse()
                // Once in the screen, which the warehouses' load (or a turn of the window) builds it into.
                Component.onCompleted: Qt.callLater(root.focusFirstField, warehouse.field)
            }
            SelectDateBox {
                objectName: "createMaterialRequestDate"
                Layout.fillWidth: true
                dateText: root.state.selectedDate
                first: root.cubit.firstScheduleDate
                last: root.cubit.lastScheduleDate
                onClosed: picked => root.page.selectDate(picked)
            }
        }
    }

    Component {
        id: requestLines

        MaterialRequestLinesView {
            model: root.page.lines.rows
            editable: true
            stepButtons: root.landscape
            onSelected: row => root.cubit.selectLine(row)
            onIncreased: row => root.cubit.increaseLine(row)
            onDecreased: row => root.cubit.decreaseLine(row)
            onRemoved: row => root.cubit.removeLine(row)
        }
    }

    Component {
        id: createButton

        Item {
            implicitHeight: button.implicitHeight

            AppButton2 {
                id: button

                objectName: "createMaterialRequest"
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.landscape ? 200 : parent.width
                shape: AppButton2.Loading
                color: AppStyle.primaryColor
                isLoading: root.sending
                text: qsTr("create")
                onClicked: root.cubit.create()
            }
        }
    }

    Component {
        id: catalogue

        ItemListView {
            items: root.page.lines.catalogue
        }
    }

    Component {
        id: editorPane

        CartLineEditor {
            editor: root.editor
        }
    }

    WidgetDisabler {
        anchors.fill: parent
        visible: !root.warehousesFailed
        disabled: root.sending

        RowLayout {
            id: landscapeRow

            objectName: "createMaterialRequestLandscape"
            anchors.fill: parent
            anchors.margins: 12
            visible: root.landscape
            spacing: 12

            // A third of the width for the catalogue (its cards keep their proportion), the rest for the request.
            Loader {
                objectName: "createMaterialRequestCatalogue"
                Layout.fillHeight: true
                Layout.preferredWidth: Math.max(300, (landscapeRow.width - landscapeRow.spacing) / 3)
                active: root.landscape
                sourceComponent: root.editor !== null ? editorPane : catalogue
            }
            Pane {
                objectName: "createMaterialRequestPane"
                Layout.fillWidth: true
                Layout.fillHeight: true
                background: Rectangle {
                    radius: 10
                    color: "#F2F2F2"
                }

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 12

                    Loader {
                        Layout.fillWidth: true
                        active: root.landscape
                        sourceComponent: form
                    }
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        Loader {
                            width: parent ? parent.width : 0
                            active: root.landscape
                            sourceComponent: requestLines
                        }
                    }
                    Loader {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 24
                        active: root.landscape
                        sourceComponent: createButton
                    }
                }
            }
        }

        Flickable {
            id: portrait

            objectName: "createMaterialRequestPortrait"
            anchors.fill: parent
            visible: !root.landscape
            contentHeight: portraitColumn.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: portraitColumn

                x: 12
                y: 12
                width: portrait.width - 24
                spacing: 12

                Loader {
                    id: portraitForm

                    Layout.fillWidth: true
                    active: !root.landscape
                    sourceComponent: form
                }
                // The catalogue takes the height the rest leaves (at least 360), so that a tall window
                // shows more items instead of an empty end.
                Loader {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(360, portrait.height - 24 - portraitForm.height - portraitLines.height
                                                          - portraitCreate.height - 10 - 3 * portraitColumn.spacing)
                    active: !root.landscape
                    sourceComponent: catalogue
                }
                Loader {
                    id: portraitLines

                    Layout.fillWidth: true
                    active: !root.landscape
                    sourceComponent: requestLines
                }
                Loader {
                    id: portraitCreate

                    Layout.fillWidth: true
                    Layout.bottomMargin: 10
                    active: !root.landscape
                    sourceComponent: createButton
                }
            }
        }
    }

    CustomLoadingIndicator {
        anchors.centerIn: parent
        visible: root.sending
    }

    EditorSheet {
        objectName: "createMaterialRequestLineSheet"
        width: root.width
        height: Math.min(root.height * 0.8, 560)
        editor: root.editor
        allowed: !root.landscape

        Loader {
            anchors.fill: parent
            active: root.editor !== null
            sourceComponent: editorPane
        }
    }
}
