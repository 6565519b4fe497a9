import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A button of the payment entry: the primary or secondary colour, a loading state that takes no
/// input, and an optional counter after its text (the prints). Space, Enter, Return and the
/// accessibility interface's press action click it.
Button {
    id: root

    property bool secondary: false
    property bool loading: false
    property int counter: 0

    focusPolicy: Qt.StrongFocus
    font.family: AppStyle.fontFamily
    Accessible.name: counter > 0 ? text + " (" + counter + ")" : text
    Accessible.onPressAction: if (enabled) root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()

    function activate() {
        if (root.enabled && !root.loading)
            root.clicked();
    }

    background: Rectangle {
        id: fill

        implicitHeight: 44
        radius: 6
        color: !root.enabled ? AppStyle.dividerColor : root.secondary ? AppStyle.secondaryColor : AppStyle.primaryColor
        border.width: root.visualFocus ? 3 : 0
        border.color: AppStyle.textColor
    }

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight

        Label {
            id: label

            anchors.centerIn: parent
            visible: !root.loading
            text: root.counter > 0 ? root.text + "  " + root.counter : root.text
            textFormat: Text.PlainText
            font: root.font
            // Dark on the light orange of "new", where white does not read.
            color: root.enabled ? ColorContrast.labelColorOn(fill.color) : "white"
            Accessible.ignored: true
        }
        CustomLoadingIndicator {
            anchors.centerIn: parent
            visible: root.loading
            isWhite: true
            size: 24
        }
    }
}
