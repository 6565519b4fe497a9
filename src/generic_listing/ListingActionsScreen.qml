import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing

/// One server action on a listing row: the action's label and the row id in the bar, the note (kept by
/// the details page's `cubit` for every action opened from it) and the green button that sends the
/// action. Accepted, the page closes with true; refused, the server's message shows and the note stays.
AppDirectionalScaffold {
    id: root

    required property string actionId
    required property string rowId
    required property ListingActionsCubit cubit

    objectName: "listingActionsScreen"

    appBar: CustomAppBar {
        title: root.title
        secondTitle: root.rowId
    }

    Connections {
        target: root.cubit
        function onActionSubmitted() { Navigation.goBack(true); }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        MultiLineTextField {
            objectName: "listingActionNotes"
            Layout.fillWidth: true
            focus: true
            label: qsTr("notes")
            hint: qsTr("write_something")
            initialText: root.cubit.state.notes
            onEdited: text => root.cubit.updateNotes(text)
        }
        Item { Layout.fillHeight: true }
        AppButton2 {
            objectName: "listingActionSubmit"
            Layout.fillWidth: true
            shape: AppButton2.Loading
            isLoading: root.cubit.state.isLoading
            color: AppStyle.successColor
            text: root.title.toUpperCase()
            onClicked: root.cubit.submit(root.actionId)
        }
    }
}
