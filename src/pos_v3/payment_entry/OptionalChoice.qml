import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// A choice that may stay empty (a deposit's project, cost centre): its title over the chosen one's and a
/// down arrow; a tap (or Space, Enter, Return) opens the generic item selector over the options, the chosen
/// one marked, with `emptyKey` said when there are none. Choosing the marked one again clears the choice.
ColumnLayout {
    id: root

    required property string titleKey
    required property string emptyKey
    required property string selectedTitle
    /// Makes the selector's rows for the orientation: `landscape => GenericSelectorModel`.
    required property var openSelector

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    spacing: 0

    CustomListTile {
        id: tile

        objectName: root.objectName + "Choice"
        Layout.fillWidth: true
        dense: true
        startPadding: 0
        endPadding: 0
        tappable: true
        titleItem: FieldTitle {
            text: qsTr(root.titleKey)
        }
        // A blank line while nothing is chosen keeps the row as tall as its neighbour's.
        subtitle: root.selectedTitle.length > 0 ? root.selectedTitle : " "
        trailing: Label {
            text: "▾"
            color: tile.iconColor
            Accessible.ignored: true
        }
        Accessible.name: qsTr(root.titleKey) + ": " + root.selectedTitle
        onClicked: Popups.showGenericSelector(tile, root.openSelector(tile.ContextExtensions.isLandscape), {
            emptyView: emptyView,
            noResultsView: noResultsView
        }, null)
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: AppStyle.dividerColor
    }

    Component {
        id: emptyView

        POSEmptyWidget {
            text: qsTr(root.emptyKey)
            imageSource: "qrc:/assets/no_items_image.svg"
        }
    }
    Component {
        id: noResultsView

        POSEmptyWidget {
            text: qsTr("no_results")
            imageSource: "qrc:/assets/no_results_image.svg"
        }
    }
}
