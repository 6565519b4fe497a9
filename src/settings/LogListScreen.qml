import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Home

/// The log files, newest name first, each named by its file name; a tap (or Enter, Space) closes the
/// screen with the file's path. Back closes it without one.
AppDirectionalScaffold {
    id: root

    /// The files' full paths, in the order shown.
    required property var logFiles

    objectName: "logListScreen"
    title: qsTr("logs")
    backOnEscape: true

    appBar: CustomAppBar {
        title: root.title
    }

    AppInfo {
        id: info
    }

    Label {
        objectName: "noLogFiles"
        anchors.centerIn: parent
        visible: root.logFiles.length === 0
        text: qsTr("no_logs")
        color: AppStyle.dimmedTextColor
    }

    ListView {
        id: list

        objectName: "logFileList"
        anchors.fill: parent
        clip: true
        model: root.logFiles
        activeFocusOnTab: false

        delegate: CustomListTile {
            required property int index
            required property string modelData

            objectName: "logFile_" + index
            width: ListView.view.width
            title: info.fileName(modelData)
            tappable: true
            onClicked: Navigation.goBack(modelData)
        }
    }
}
