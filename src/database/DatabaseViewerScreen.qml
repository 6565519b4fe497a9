import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Home

/// The database viewer: the tables of the database file, opened read-only for as long as the screen is
/// open; a table opens its rows on a page of its own.
AppDirectionalScaffold {
    id: root

    required property string databasePath

    objectName: "databaseViewerScreen"
    title: databasePath
    backOnEscape: true
    backgroundColor: "#F7F7F8"

    appBar: CustomAppBar {
        title: root.title
    }

    DatabaseViewerController {
        id: viewer

        databasePath: root.databasePath
    }

    CustomLoadingIndicator {
        anchors.centerIn: parent
        visible: viewer.kind === DatabaseViewerController.Initializing
    }
    Label {
        objectName: "databaseViewerMessage"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: viewer.kind === DatabaseViewerController.Error
        text: viewer.message
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 14
        font.bold: true
        color: AppStyle.textColor
    }

    ListView {
        objectName: "databaseTables"
        anchors.fill: parent
        clip: true
        visible: viewer.kind >= DatabaseViewerController.Loaded
        model: viewer.tables

        delegate: CustomListTile {
            required property int index
            required property string modelData

            objectName: "table_" + modelData
            width: ListView.view.width
            title: modelData
            tappable: true
            // A glyph of thin lines: in the text colour, so that its lines still read once smoothed.
            leading: Label {
                objectName: "tableGlyph_" + modelData
                text: "▦"
                font.pixelSize: 18
                color: AppStyle.textColor
                Accessible.ignored: true
            }
            onClicked: {
                viewer.loadTable(modelData);
                Navigation.normalNavigate(Qt.resolvedUrl("TableViewerScreen.qml"), { viewer: viewer, table: modelData }, null);
            }
        }
    }
}
