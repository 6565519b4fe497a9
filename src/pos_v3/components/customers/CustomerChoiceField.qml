import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// One required choice of the customer form (group, type, territory): its label with a red mark over the
/// selected choice, and a down arrow while it may change; a tap (or Space, Enter, Return) opens the generic
/// item selector over the choices, with the selected one first and marked.
ColumnLayout {
    id: root

    /// Names the row for tests.
    required property string key
    required property TitledChoice choice
    required property string label

    function focusField() {
        tile.forceActiveFocus();
    }

    spacing: 0

    CustomListTile {
        id: tile

        objectName: "customerChoice_" + root.key
        Layout.fillWidth: true
        dense: true
        startPadding: 0
        endPadding: 0
        tappable: root.choice.enabled
        titleItem: Label {
            text: root.label + " <font color=\"" + AppStyle.errorColor + "\">*</font>"
            textFormat: Text.StyledText
            font.family: AppStyle.fontFamily
            font.pixelSize: 12
            font.bold: true
            color: AppStyle.textColor
            horizontalAlignment: Text.AlignLeft
            Accessible.ignored: true
        }
        subtitle: root.choice.title
        trailing: Label {
            visible: root.choice.enabled
            text: "▾"
            color: tile.iconColor
            Accessible.ignored: true
        }
        Accessible.name: root.label + ": " + root.choice.title
        onClicked: Popups.showGenericSelector(tile, root.choice.openSelector(tile.ContextExtensions.isLandscape), {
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
            text: qsTr("no_items")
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
