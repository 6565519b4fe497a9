import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing

/// The search box of a listing header over `ListingSearchField`: the hint, the text, and at its end a
/// search icon (reports at once) or, while it holds text, a clear icon (reports an empty text). It reports
/// through `searched(text)` 800 ms after the last key and at once on Enter.
Rectangle {
    id: root

    required property string hint
    property string initialText
    property bool trim: true
    property color iconColor: AppStyle.textColor
    readonly property alias field: box

    signal searched(string text)

    implicitHeight: 50
    radius: 8
    color: "#F1F1F1"
    border.width: box.activeFocus ? 2 : 0
    border.color: AppStyle.primaryColor

    ListingSearchField {
        id: search

        initialText: root.initialText
        trim: root.trim
        onSearchRequested: text => root.searched(text)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        spacing: 4

        TextField {
            id: box

            objectName: "listingSearchField"
            Layout.fillWidth: true
            text: search.boxText
            placeholderText: root.hint
            placeholderTextColor: AppStyle.dimmedTextColor
            horizontalAlignment: Text.AlignLeft
            font.family: AppStyle.fontFamily
            selectByMouse: true
            background: null
            Accessible.name: root.hint
            onTextEdited: search.edit(text)
            onAccepted: search.submit()
        }
        AppIconButton {
            objectName: search.suffixIcon === ListingSearchField.ClearIcon ? "listingSearchClear" : "listingSearchSubmit"
            text: search.suffixIcon === ListingSearchField.ClearIcon ? qsTr("clear") : qsTr("search")
            icon.source: search.suffixIcon === ListingSearchField.ClearIcon ? "qrc:/assets/clear.svg" : "qrc:/assets/search.svg"
            color: search.suffixIcon === ListingSearchField.ClearIcon ? AppStyle.primaryColor : root.iconColor
            onClicked: {
                if (search.suffixIcon === ListingSearchField.ClearIcon)
                    search.clear();
                else
                    search.submit();
                box.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
            }
        }
    }
}
