import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets

/// The last 200 log records, oldest first, scrolled to the newest. Pull down (or refresh) to read
/// records that arrived while the screen was open.
AppDirectionalScaffold {
    id: root

    objectName: "logHistoryScreen"
    title: qsTr("logs")
    backOnEscape: true

    appBar: CustomAppBar {
        title: root.title

        AppBarButton {
            objectName: "refreshLogs"
            text: qsTr("refresh")
            icon.source: "qrc:/assets/refresh.svg"
            onClicked: history.reload()
        }
    }

    LogHistoryModel {
        id: history
        onModelReset: _private.followEnd()
    }

    ListView {
        id: list

        objectName: "logList"
        anchors.fill: parent
        clip: true
        model: history
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: {
            if (contentY < originY - 60)
                history.reload();
        }
        // Rows take their height only once laid out (long messages wrap), which moves the end after the
        // first jump: the list keeps to its end until the user moves it.
        onMovementStarted: _private.followsEnd = false
        onContentHeightChanged: _private.keepAtEnd()
        onHeightChanged: _private.keepAtEnd()
        Component.onCompleted: _private.followEnd()

        delegate: Item {
            id: row

            required property string timeText
            required property string levelName
            required property string loggerName
            required property string message

            width: ListView.view.width
            implicitHeight: rowLayout.implicitHeight + 16 + 1
            // One entry for screen readers, read as the row shows it.
            Accessible.role: Accessible.ListItem
            Accessible.name: [timeText, levelName, loggerName, message].join(" ")

            // Left to right in a landscape window; in a portrait one the message goes under the time, level
            // and logger, so that it keeps the whole width.
            GridLayout {
                id: rowLayout

                readonly property bool landscape: root.width > root.height

                anchors {
                    left: parent.left
                    right: parent.right
                    top: parent.top
                    margins: 8
                }
                columns: landscape ? 4 : 3
                columnSpacing: 10
                rowSpacing: 4

                Label {
                    Layout.alignment: Qt.AlignTop
                    text: row.timeText
                    textFormat: Text.PlainText
                    Accessible.ignored: true
                }
                Label {
                    Layout.alignment: Qt.AlignTop
                    text: row.levelName
                    textFormat: Text.PlainText
                    Accessible.ignored: true
                }
                Label {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: !rowLayout.landscape
                    text: row.loggerName
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft // mirrored in Arabic
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                TextEdit {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    Layout.columnSpan: rowLayout.landscape ? 1 : 3
                    text: row.message
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    Accessible.ignored: true
                    selectByMouse: true
                    wrapMode: Text.Wrap
                    font: root.font
                }
            }
            Rectangle {
                anchors {
                    bottom: parent.bottom
                    left: parent.left
                    right: parent.right
                    leftMargin: 15
                    rightMargin: 15
                }
                height: 1
                color: AppStyle.dividerColor
            }
        }
    }

    QtObject {
        id: _private

        property bool followsEnd: true

        function followEnd() {
            followsEnd = true;
            keepAtEnd();
        }

        function keepAtEnd() {
            if (followsEnd)
                Qt.callLater(_private.toEnd);
        }

        function toEnd() {
            if (followsEnd)
                list.positionViewAtEnd();
        }
    }
}
