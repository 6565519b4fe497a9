import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The search box of the selectors: a filled, fully rounded field with the hint "search". Its end button
/// clears the text while there is something to clear, else puts the focus into the
/// field; `cleared()` tells the selector. Screen readers name the field by its hint and the button by
/// its action.
TextField {
    id: root

    /// The trimmed text is not empty: the end button clears it.
    readonly property bool clearable: text.trim().length > 0
    readonly property bool rightToLeft: AppDirectionality.isRightToLeft

    signal cleared()

    placeholderText: qsTr("search")
    font.family: AppStyle.fontFamily
    leftPadding: rightToLeft ? endButton.width + 8 : 16
    rightPadding: rightToLeft ? 16 : endButton.width + 8
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    Accessible.name: placeholderText

    background: Rectangle {
        implicitHeight: 48
        radius: height / 2
        color: "#F7F7F8"
        border.width: root.activeFocus ? 1 : 0
        border.color: AppStyle.secondaryColor
    }

    AppIconButton {
        id: endButton

        objectName: root.objectName + "Button"
        anchors.verticalCenter: parent.verticalCenter
        x: root.rightToLeft ? 4 : root.width - width - 4
        color: root.clearable ? AppStyle.textColor : AppStyle.accentTextColor
        icon.source: root.clearable ? "qrc:/assets/clear.svg" : "qrc:/assets/search.svg"
        text: root.clearable ? qsTr("clear_search") : qsTr("search")
        onClicked: {
            if (root.clearable) {
                root.clear();
                // The keys leave the field: a button takes none from a click by itself.
                endButton.forceActiveFocus(Qt.MouseFocusReason);
                root.cleared();
            } else {
                root.forceActiveFocus();
            }
        }
    }
}
