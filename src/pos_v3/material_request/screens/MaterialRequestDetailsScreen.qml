import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.MaterialRequest

/// One request opened from a list: its warehouse and schedule date, its lines and its actions. While the
/// lines may change (an outward request not yet stopped, in transit or completed) items are added from the
/// catalogue, quantities stepped, lines removed and edited in the line editor (beside the lines in landscape,
/// in a sheet in portrait). An inward line's picking location is chosen from the profile's locations; an
/// outward line's location cell only shows where its item lies. The request loads into the list page's
/// holder, which keeps it while the orientation turns.
AppDirectionalScaffold {
    id: root

    required property MaterialRequestListPage page
    required property string requestId
    readonly property GetMaterialRequestsCubit requests: page.requests
    readonly property var state: requests.state
    readonly property var details: state.materialRequestDetails
    readonly property bool landscape: width > height
    readonly property bool editable: state.canEditLines
    readonly property CartLineDetailsController editor: page.lines.editor

    objectName: "materialRequestDetailsScreen"
    title: qsTr("material_request_details")

    Component.onCompleted: root.requests.openRequest(root.requestId)
    Component.onDestruction: root.requests.clearSelectedLine()

    function chooseLocation(row: int) {
        const selection = root.requests.pickingLocationSelection(row);
        if (!selection)
            return;
        locationList.selection = selection;
        locationList.open();
    }

    /// An outward line's item: where it lies and how much lies there, only to be read (a row chosen there
    /// changes nothing).
    function showItemLocations(row: int) {
        const locations = root.requests.itemLocations(row);
        if (locations)
            itemLocations.createObject(root, { list: locations });
    }

    appBar: CustomAppBar {
        title: root.title
    }

    Connections {
        target: root.page

        // The pick slip shows the locations as they were: it gives way to the list.
        function onPickingLocationRequested(row: int) {
            pickSlip.close();
            root.chooseLocation(row);
        }
    }

    CustomLoadingIndicator {
        objectName: "materialRequestDetailsLoading"
        anchors.centerIn: parent
        // Also while a transfer's document is downloaded and printed.
        visible: root.state.detailsLoading || root.state.isPrinting
    }
    Label {
        objectName: "materialRequestDetailsError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: root.state.detailsFailed
        text: root.state.getMaterialRequestDetailsErrorMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: AppStyle.primaryTextColor
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }

    Component {
        id: requestInformation

        Flow {
            spacing: 8

            Pane {
                objectName: "materialRequestWarehouse"
                padding: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("source_warehouse") + " " + root.details.sourceWarehouse
                background: Rectangle {
                    radius: 10
                    color: "white"
                }
                contentItem: Label {
                    objectName: "materialRequestWarehouseText"
                    // Which end of the transfer it is, for an inward request's is another branch's.
                    text: "\u{1F3ED} " + qsTr("source_warehouse") + ": " + root.details.sourceWarehouse
                    textFormat: Text.PlainText
                    font.bold: true
                    color: AppStyle.dimmedTextColor
                    Accessible.ignored: true
                }
            }
            Pane {
                objectName: "materialRequestDate"
                padding: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("date") + " " + root.details.scheduleDate
                background: Rectangle {
                    radius: 10
                    color: "white"
                }
                contentItem: Label {
                    text: "\u{1F5D3} " + root.details.scheduleDate
                    font.bold: true
                    font.pixelSize: 12
                    color: AppStyle.primaryTextColor
                    Accessible.ignored: true
                }
            }
        }
    }

    Component {
        id: requestLines

        MaterialRequestLinesView {
            model: root.page.lines.rows
            editable: root.editable
            stepButtons: root.landscape
            showLocations: root.landscape
            onSelected: row => root.requests.selectLine(row)
            onIncreased: row => root.requests.increaseLine(row)
            onDecreased: row => root.requests.decreaseLine(row)
            onRemoved: row => root.requests.removeLine(row)
            onLocationRequested: row => root.state.canChoosePickingLocation ? root.chooseLocation(row)
                                                                            : root.showItemLocations(row)
        }
    }

    Component {
        id: catalogue

        ItemListView {
            items: root.page.lines.catalogue
        }
    }

    Component {
        id: actionRow

        MaterialRequestActionButtons {
            page: root.page
            onPickSlipRequested: {
                pickSlip.preview = root.page.pickSlip();
                pickSlip.open();
            }
        }
    }

    RowLayout {
        id: landscapeRow

        objectName: "materialRequestDetailsLandscape"
        anchors.fill: parent
        anchors.margins: 12
        visible: root.landscape && root.state.isRequestLoaded
        spacing: 12

        // A third of the width for the catalogue or the line's editor, the rest for the request. Set, not
        // shared out: the catalogue's own width would otherwise take the row and push the request out.
        Loader {
            Layout.fillHeight: true
            Layout.preferredWidth: Math.max(300, (landscapeRow.width - landscapeRow.spacing) / 3)
            active: parent.visible && (root.editor !== null || root.editable)
            sourceComponent: root.editor !== null ? editorPane : catalogue
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            Loader {
                Layout.fillWidth: true
                active: parent.visible
                sourceComponent: requestInformation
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
                Layout.bottomMargin: 18
                active: root.landscape
                sourceComponent: actionRow
            }
        }
    }

    Component {
        id: editorPane

        CartLineEditor {
            editor: root.editor
        }
    }

    Flickable {
        id: portrait

        objectName: "materialRequestDetailsPortrait"
        anchors.fill: parent
        visible: !root.landscape && root.state.isRequestLoaded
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
                Layout.fillWidth: true
                active: !root.landscape
                sourceComponent: requestInformation
            }
            Loader {
                Layout.fillWidth: true
                Layout.preferredHeight: 360
                visible: active
                active: !root.landscape && root.editable
                sourceComponent: catalogue
            }
            Loader {
                Layout.fillWidth: true
                active: !root.landscape
                sourceComponent: requestLines
            }
            Loader {
                Layout.fillWidth: true
                Layout.bottomMargin: 10
                active: !root.landscape
                sourceComponent: actionRow
            }
        }
    }

    EditorSheet {
        objectName: "materialRequestLineSheet"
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

    PickingLocationList {
        id: locationList
    }

    Component {
        id: itemLocations

        PickingLocationsDialog {}
    }

    AdaptiveDialog {
        id: pickSlip

        property PickSlipPreview preview: null

        objectName: "pickSlipPreview"
        titled: true
        title: qsTr("preview_pick_slip")
        scrollControlled: false
        onClosed: preview = null

        ListView {
            width: parent ? parent.width : 0
            implicitHeight: Math.min(contentHeight, 400)
            clip: true
            model: pickSlip.preview
            activeFocusOnTab: true
            keyNavigationEnabled: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("preview_pick_slip")
            onActiveFocusChanged: {
                if (activeFocus && currentItem)
                    currentItem.forceActiveFocus();
            }

            delegate: ItemDelegate {
                id: slipRow

                required property int index
                required property string itemCode
                required property string itemName
                required property string quantity
                required property string location

                objectName: "pickSlipRow" + index
                width: ListView.view.width
                focusPolicy: Qt.StrongFocus
                text: [itemCode, itemName, quantity, location].join("  ")
                Accessible.name: text
                Accessible.onPressAction: if (enabled) slipRow.choose()
                Keys.onReturnPressed: slipRow.choose()
                Keys.onEnterPressed: slipRow.choose()
                onClicked: slipRow.choose()

                function choose() {
                    if (pickSlip.preview && pickSlip.preview.rowsTappable)
                        pickSlip.preview.tap(index);
                }
            }
        }
    }
}
