import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Widgets

/// A field that picks one value of a fixed list while the user types (type-ahead), over AutoCompleteModel:
/// the options whose text contains the typed text (case ignored; all of them while the field is empty) open
/// under the field, and again on Down, F4 or a click into it; Up and Down move the highlight, Enter takes the
/// highlighted option, a tap takes its row. New options never change the typed text. Leaving the field
/// settles on the one matching option (or the one equal to the text), or on none.
///
///     AutoCompleteTextFormField {
///         hint: qsTr("country")
///         options: countries.map(country => country.title)
///         onOptionChosen: index => form.country = index >= 0 ? countries[index] : null
///     }
///
/// Every choice is reported by `optionChosen(index)`: the option's index in `options`, or -1 for none
/// (the typed text then stays as it is).
PrimaryTextFormField {
    id: root

    /// The display texts of the options, in order.
    property alias options: rules.options
    readonly property alias highlightedIndex: rules.highlightedIndex
    readonly property alias shownOptions: rules.shownOptions

    signal optionChosen(int index)

    decoration: PrimaryTextFormField.UnderLinePrimary
    submitMovesFocus: false

    onSubmitted: {
        rules.submit();
        optionsPopup.close();
    }
    onTextEdited: optionsPopup.open()
    onPressed: optionsPopup.open()
    onActiveFocusChanged: {
        if (activeFocus) {
            optionsPopup.open();
        } else {
            optionsPopup.close();
            rules.settle();
        }
    }
    Keys.onDownPressed: {
        if (optionsPopup.visible)
            rules.highlightNext();
        else
            optionsPopup.open();
    }
    Keys.onUpPressed: rules.highlightPrevious()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F4) {
            optionsPopup.open();
            event.accepted = true;
        }
    }
    Keys.onEscapePressed: event => {
        event.accepted = optionsPopup.visible;
        optionsPopup.close();
    }

    AutoCompleteModel {
        id: rules

        text: root.text
        onOptionChosen: index => {
            root.text = rules.text;
            root.optionChosen(index);
        }
    }

    Popup {
        id: optionsPopup

        objectName: "autoCompleteOptions"
        y: root.height
        width: root.width
        height: Math.min(optionList.contentHeight, 200) + topPadding + bottomPadding
        padding: 0
        visible: false
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        // The field keeps the keyboard focus while the list is open.
        focus: false
        Material.elevation: 4

        background: Rectangle {
            radius: 12
            color: "white"
            border.width: 1
            border.color: AppStyle.lightBorderColor
        }

        contentItem: ListView {
            id: optionList

            clip: true
            model: rules.shownOptions
            currentIndex: rules.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            onCurrentIndexChanged: Qt.callLater(() => optionList.positionViewAtIndex(rules.highlightedIndex, ListView.Center))
            ScrollBar.vertical: ScrollBar {}

            delegate: ItemDelegate {
                id: row

                required property string modelData
                required property int index

                objectName: "autoCompleteOption_" + index
                width: ListView.view.width
                text: modelData
                focusPolicy: Qt.NoFocus
                highlighted: index === rules.highlightedIndex
                Accessible.name: text
                // A chosen row closes the list, which would lie over the fields below. Closed first: the
                // choice changes the rows shown, and this row (its context with them) goes at once.
                onClicked: {
                    optionsPopup.close();
                    rules.select(index);
                }

                contentItem: Label {
                    text: row.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    font.family: AppStyle.fontFamily
                    font.pixelSize: 14
                    color: AppStyle.textColor
                    Accessible.ignored: true
                }
                background: Rectangle {
                    color: row.highlighted ? AppStyle.focusColor : "transparent"
                }
            }
        }
    }
}
