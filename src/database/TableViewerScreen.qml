import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Home

/// The rows of one table, a page of 100 at a time as the list nears its end, each cell on one line; the
/// column chooser ("ADD FILTERS") hides and shows columns. Back returns the viewer to its table list.
AppDirectionalScaffold {
    id: root

    required property DatabaseViewerController viewer
    required property string table

    objectName: "tableViewerScreen"
    title: table
    backgroundColor: "#F7F7F8"

    appBar: CustomAppBar {
        title: root.title
        hasBackButton: false
        leading: AppBarButton {
            objectName: "tableViewerBack"
            text: qsTr("back")
            icon.source: AppDirectionality.isRightToLeft ? "qrc:/assets/arrow_forward.svg" : "qrc:/assets/arrow_back.svg"
            onClicked: {
                root.viewer.resetTable();
                Navigation.goBack(undefined);
            }
        }

        AppBarButton {
            objectName: "columnChooserButton"
            visible: root.viewer.kind === DatabaseViewerController.TableLoaded
            text: "ADD FILTERS"
            onClicked: columnChooser.open()
        }
    }

    CustomLoadingIndicator {
        anchors.centerIn: parent
        visible: root.viewer.isLoading
    }
    Label {
        objectName: "tableViewerMessage"
        anchors.centerIn: parent
        visible: root.viewer.kind === DatabaseViewerController.TableError
        text: root.viewer.message
        font.pixelSize: 14
        font.bold: true
        color: AppStyle.textColor
    }

    // Column names and values read left to right in every language.
    Item {
        anchors.fill: parent
        anchors.margins: 10
        visible: root.viewer.kind === DatabaseViewerController.TableLoaded
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        HorizontalHeaderView {
            id: header

            syncView: rows
            anchors.left: rows.left
            clip: true
            Accessible.ignored: true

            delegate: Rectangle {
                required property string display

                implicitWidth: headerLabel.implicitWidth + 20
                implicitHeight: headerLabel.implicitHeight + 12
                color: AppStyle.backgroundColor
                border.width: 0.5
                border.color: Qt.rgba(0.5, 0.5, 0.5, 0.5)
                clip: true

                Label {
                    id: headerLabel

                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 20)
                    text: parent.display
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: headerFont.font
                }
            }
        }
        FontMetrics {
            id: headerFont

            font.family: AppStyle.fontFamily
            font.pixelSize: 14
            font.bold: true
        }
        TableView {
            id: rows

            objectName: "tableRows"
            anchors.fill: parent
            anchors.topMargin: header.height
            clip: true
            model: root.viewer.rows
            activeFocusOnTab: true
            boundsBehavior: Flickable.StopAtBounds
            // As wide as its whole name, so that the names never run into each other; long values are cut.
            columnWidthProvider: column => root.viewer.rows.isColumnShown(column)
                                 ? Math.max(80, Math.ceil(headerFont.advanceWidth(root.viewer.rows.columnNames[column] || "")) + 21,
                                            Math.min(240, implicitColumnWidth(column)))
                                 : 0
            Accessible.role: Accessible.Table
            Accessible.name: root.table
            // The end of rows that fill the view, not of a view still being laid out.
            onAtYEndChanged: {
                if (atYEnd && contentHeight > height && root.viewer.canLoadMore)
                    root.viewer.loadMoreRows();
            }
            Keys.onDownPressed: contentY = Math.min(contentY + 40, Math.max(0, contentHeight - height))
            Keys.onUpPressed: contentY = Math.max(contentY - 40, 0)
            Keys.onRightPressed: contentX = Math.min(contentX + 80, Math.max(0, contentWidth - width))
            Keys.onLeftPressed: contentX = Math.max(contentX - 80, 0)

            Connections {
                target: root.viewer.rows

                function onColumnShownChanged() {
                    rows.forceLayout();
                }
            }

            delegate: Rectangle {
                required property string display

                implicitWidth: cell.implicitWidth + 20
                implicitHeight: cell.implicitHeight + 10
                color: "white"
                border.width: 0.5
                border.color: Qt.rgba(0.5, 0.5, 0.5, 0.5)

                Label {
                    id: cell

                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 20)
                    text: parent.display
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }

    Popup {
        id: columnChooser

        objectName: "columnChooser"
        anchors.centerIn: Overlay.overlay
        width: Math.min(root.width - 32, 320)
        height: Math.min(root.height - 64, chooserColumn.implicitHeight + 32)
        modal: true
        focus: true
        padding: 16
        onOpened: chooserColumn.children.length > 1 ? chooserColumn.children[1].forceActiveFocus(Qt.TabFocusReason) : undefined

        contentItem: Flickable {
            contentHeight: chooserColumn.implicitHeight
            clip: true
            Accessible.role: Accessible.Dialog
            Accessible.name: "ADD FILTERS"

            Column {
                id: chooserColumn

                width: parent.width

                Label {
                    text: "ADD FILTERS"
                    font.bold: true
                    Accessible.ignored: true
                }
                Repeater {
                    model: root.viewer.rows.columnNames

                    delegate: CheckBox {
                        id: columnBox

                        required property int index
                        required property string modelData

                        objectName: "column_" + modelData
                        width: chooserColumn.width
                        text: modelData
                        focusPolicy: Qt.StrongFocus
                        checked: root.viewer.rows.isColumnShown(index)
                        onToggled: root.viewer.rows.setColumnShown(index, checked)
                        Keys.onReturnPressed: columnBox.flip()
                        Keys.onEnterPressed: columnBox.flip()

                        function flip() {
                            toggle();
                            toggled();
                        }
                    }
                }
            }
        }
    }
}
