import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The labelled action button of the shift screens: primary colour, a busy ring in place of the label
/// while its action runs, 30 % of the screen wide in landscape or on wide screens. Space, Enter, Return
/// and the accessibility interface's press action click it.
Button {
    id: root

    property bool busy: false
    /// The width of the screen it stands on.
    property real screenWidth: 0

    implicitWidth: ContextExtensions.isLandscape || screenWidth > 650 ? screenWidth * 0.3 : implicitContentWidth + leftPadding + rightPadding
    focusPolicy: Qt.StrongFocus
    highlighted: true
    enabled: !busy
    font.family: AppStyle.fontFamily
    font.capitalization: Font.MixedCase
    Accessible.name: text
    Accessible.onPressAction: if (enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    // The ring takes the label's place rather than covering it.
    Binding {
        target: root.contentItem
        property: "opacity"
        value: root.busy ? 0 : 1
    }
    BusyIndicator {
        anchors.centerIn: parent
        height: parent.height * 0.8
        width: height
        running: root.busy
        visible: root.busy
        Accessible.ignored: true
    }

    KeyboardFocusRing {
        control: root
    }
}
