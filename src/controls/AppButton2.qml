import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import VexaSell.Widgets

/// The shared push buttons, 46 high with a centred bold label (white, dark on a light fill), in three
/// shapes (`shape`):
/// - `AppButton2.Raised` (the default): rounded 25 and raised, in the secondary colour unless `color` is
///   given; at least 12 % of the window's width in a landscape window, the width less 55 in a portrait one;
/// - `AppButton2.Flat`: the buttons of the shared alerts: a flat surface of `color`, at least the window's
///   width less 32, its colour changing in 200 ms;
/// - `AppButton2.Loading`: rounded 25 and raised, grey unless `color` is given, at least the width less 32;
///   while `isLoading` it shows a white loading indicator and ignores taps, keeping its enabled look.
///
///     AppButton2 { text: qsTr("print"); isLoading: cashier.isPrinting; shape: AppButton2.Loading; onClicked: … }
///
/// A button without an action is `enabled: false` (drawn disabled). It takes the focus in the Tab order
/// (framed while focused), its text names it, and Space, Enter, Return and the accessibility interface's
/// press action click it.
AbstractButton {
    id: root

    enum Shape {
        Raised,
        Flat,
        Loading
    }

    property int shape: AppButton2.Raised
    property color color: shape === AppButton2.Raised ? AppStyle.secondaryColor
                          : shape === AppButton2.Loading ? AppStyle.greyColor : AppStyle.primaryColor
    property int fontSize: 14
    property bool isLoading: false

    readonly property real minimumWidth: shape === AppButton2.Raised
                                         ? (ContextExtensions.isLandscape ? ContextExtensions.width * 0.12
                                                                          : ContextExtensions.width - 55)
                                         : ContextExtensions.width - 32

    implicitWidth: Math.max(minimumWidth, label.implicitWidth + 32)
    implicitHeight: 46
    focusPolicy: Qt.TabFocus
    font.family: AppStyle.fontFamily
    font.pixelSize: fontSize
    font.bold: true
    Accessible.name: text
    Accessible.description: isLoading ? qsTr("loading") : ""
    Accessible.onPressAction: _private.activate()
    Keys.onReturnPressed: _private.activate()
    Keys.onEnterPressed: _private.activate()
    // A loading button takes no keys (Space is the control's own).
    Keys.onSpacePressed: event => event.accepted = isLoading
    Keys.onReleased: event => event.accepted = isLoading && event.key === Qt.Key_Space

    contentItem: Item {
        Label {
            id: label

            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            visible: !root.isLoading
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: root.font
            color: ColorContrast.labelColorOn(root.enabled ? root.color : AppStyle.disabledColor)
            Accessible.ignored: true
        }
        CustomLoadingIndicator {
            anchors.centerIn: parent
            visible: root.isLoading
            isWhite: true
            size: 30
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        radius: root.shape === AppButton2.Flat ? 0 : 25
        color: root.enabled ? root.color : AppStyle.disabledColor
        border.width: root.visualFocus ? 2 : 0
        border.color: AppStyle.textColor
        layer.enabled: root.enabled
        layer.effect: DropShadow {
            verticalOffset: root.shape === AppButton2.Flat ? 1 : 3
            radius: root.shape === AppButton2.Flat ? 2 : 6
            samples: 13
            color: "#40000000"
            transparentBorder: true
        }

        Behavior on color {
            enabled: root.shape === AppButton2.Flat
            ColorAnimation { duration: 200 }
        }
    }

    // Taps on a loading button end here.
    MouseArea {
        anchors.fill: parent
        enabled: root.isLoading
        acceptedButtons: Qt.AllButtons
    }

    HoverHandler {
        cursorShape: root.enabled && !root.isLoading ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    QtObject {
        id: _private

        // Keys and the press action (which Qt hands to a disabled item too) come here.
        function activate() {
            if (root.enabled && !root.isLoading)
                root.clicked();
        }
    }
}
