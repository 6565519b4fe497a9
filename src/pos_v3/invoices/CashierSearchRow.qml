import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing

/// The search field of one of the cashier's lists with its reload button.
RowLayout {
    id: root

    required property string name
    required property string hint
    property alias initialText: search.initialText

    signal searched(string text)
    signal reloaded()

    ListingSearchField {
        id: search

        trim: true
        onSearchRequested: text => root.searched(text)
    }
    TextField {
        objectName: root.name + "Search"
        Layout.fillWidth: true
        text: search.boxText
        placeholderText: qsTr(root.hint)
        horizontalAlignment: Text.AlignLeft
        selectByMouse: true
        Accessible.name: qsTr(root.hint)
        onTextEdited: search.edit(text)
        onAccepted: search.submit()
        Keys.onEscapePressed: search.clear()
    }
    AppFlatButton {
        objectName: root.name + "Reload"
        display: AbstractButton.IconOnly
        text: qsTr("refresh")
        icon.source: "qrc:/assets/refresh.svg"
        onClicked: root.reloaded()
    }
}
