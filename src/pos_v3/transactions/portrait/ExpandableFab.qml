pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Widgets
import VexaSell.Pos

/// The fanning floating button of the portrait sales screen: the round menu button at the bottom end
/// fans its entries out upwards over a dimmed page and turns into a small close button; the close
/// button, a tap on the dimmed page or Escape folds them back. A press while it moves is ignored, and
/// the entries take presses only once fully open. Each entry is `{ objectName, labelKey, glyph,
/// enabled, run }`; `run` is called when the entry is pressed, after the fan has folded.
Item {
    id: root

    property var entries: []
    /// 0 closed, 1 open; moved by the animations only.
    property real progress: 0
    readonly property bool isOpen: progress > 0.5
    readonly property point anchorPoint: geometry.anchor(0, 0, height, height)
    /// The square at the bottom end that the closed button and its margins take.
    readonly property real buttonRoom: anchorPoint.y + geometry.openSize
    /// The pressed entry's `run`, waiting for the fan to fold.
    property var afterFold: null
    /// Moved from the keyboard: the focus the fan hands on is then marked, as a Tab's is.
    property bool movedByKeyboard: false

    /// The x of a box of that width placed `fromEnd` from the end edge (the left one in Arabic).
    function endX(fromEnd: real, boxWidth: real): real {
        return AppDirectionality.isRightToLeft ? fromEnd : width - fromEnd - boxWidth;
    }

    /// The focus goes to the first entry that can act.
    function focusFirstEntry(): void {
        for (let i = 0; i < entryRepeater.count; ++i) {
            const entry = entryRepeater.itemAt(i);
            if (entry.enabled) {
                entry.forceActiveFocus(root.handedFocusReason());
                return;
            }
        }
    }

    function handedFocusReason(): int {
        return movedByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason;
    }

    /// Whether the control that moves the fan holds a keyboard's focus.
    function noteMover(): void {
        const focused = Window.activeFocusItem;
        movedByKeyboard = focused !== null && focused.visualFocus === true;
    }

    function toggle(): void {
        if (!geometry.canToggle(progress))
            return;
        noteMover();
        if (progress <= 0) {
            opening.start();
        } else {
            closing.start();
        }
    }

    /// Folds the open fan, then runs the entry's action: what it opens then keeps the focus, which the
    /// fold gives back to the menu button.
    function foldThenRun(action): void {
        if (!geometry.canToggle(progress) || progress <= 0)
            return;
        noteMover();
        afterFold = action;
        closing.start();
    }

    objectName: "expandableFab"
    Keys.onEscapePressed: event => {
        event.accepted = isOpen;
        if (isOpen)
            toggle();
    }

    ExpandableFabGeometry {
        id: geometry
    }
    NumberAnimation {
        id: opening

        target: root
        property: "progress"
        to: 1
        duration: geometry.duration
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1, 1]
        onFinished: root.focusFirstEntry()
    }
    NumberAnimation {
        id: closing

        target: root
        property: "progress"
        to: 0
        duration: geometry.duration
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.25, 0.46, 0.45, 0.94, 1, 1]
        onFinished: {
            openButton.forceActiveFocus(root.handedFocusReason());
            const action = root.afterFold;
            root.afterFold = null;
            if (action)
                action();
        }
    }

    // The dimmed page: it takes taps only while open, and a tap folds the fan.
    Rectangle {
        objectName: "expandableFabOverlay"
        anchors.fill: parent
        visible: root.progress > 0
        color: "black"
        opacity: 0.5 * root.progress

        MouseArea {
            anchors.fill: parent
            enabled: root.isOpen
            onClicked: root.toggle()
        }
    }

    Repeater {
        id: entryRepeater

        model: root.entries
        delegate: AbstractButton {
            id: entry

            required property int index
            required property var modelData
            readonly property point position: geometry.childPosition(index, root.progress, root.anchorPoint)

            objectName: modelData.objectName
            x: root.endX(position.x, width)
            y: root.height - position.y - height
            height: geometry.closeSize
            width: label.width + 8 + geometry.closeSize
            visible: root.progress > 0
            opacity: root.progress
            enabled: geometry.childrenTakeTaps(root.progress) && modelData.enabled
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr(modelData.labelKey)
            Accessible.onPressAction: if (enabled) entry.clicked()
            Keys.onReturnPressed: entry.clicked()
            Keys.onEnterPressed: entry.clicked()
            onClicked: root.foldThenRun(modelData.run)

            Label {
                id: label

                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                padding: 6
                text: qsTr(entry.modelData.labelKey)
                textFormat: Text.PlainText
                color: entry.enabled ? AppStyle.textColor : AppStyle.dimmedTextColor
                background: Rectangle {
                    radius: 6
                    color: "white"
                    border.width: entry.visualFocus ? 2 : 0
                    border.color: AppStyle.primaryColor
                }
                Accessible.ignored: true
            }
            Rectangle {
                anchors.right: parent.right
                width: geometry.closeSize
                height: width
                radius: width / 2
                color: entry.enabled ? AppStyle.primaryColor : AppStyle.dimmedTextColor

                Label {
                    anchors.centerIn: parent
                    text: entry.modelData.glyph
                    color: "white"
                    Accessible.ignored: true
                }
            }
        }
    }

    // The small close button under the open one, both centred on one point.
    RoundButton {
        id: closeButton

        objectName: "expandableFabClose"
        x: root.endX(root.anchorPoint.x + (geometry.openSize - width) / 2, width)
        y: root.height - root.anchorPoint.y - (geometry.openSize + height) / 2
        width: geometry.closeSize
        height: width
        visible: root.progress > 0
        opacity: root.progress
        text: "\u00d7"
        focusPolicy: Qt.TabFocus
        Material.background: AppStyle.primaryColor
        Material.foreground: "white"
        Accessible.name: qsTr("close")
        Accessible.onPressAction: if (enabled) root.toggle()
        Keys.onReturnPressed: root.toggle()
        Keys.onEnterPressed: root.toggle()
        onClicked: root.toggle()

        KeyboardFocusRing {
            control: closeButton
            radius: width / 2
        }
    }
    RoundButton {
        id: openButton

        objectName: "expandableFabOpen"
        x: root.endX(root.anchorPoint.x, width)
        y: root.height - root.anchorPoint.y - height
        width: geometry.openSize
        height: width
        visible: root.progress < 1
        enabled: geometry.openButtonTakesTaps(root.progress)
        opacity: 1 - root.progress
        scale: 1 - root.progress * (1 - geometry.closeSize / geometry.openSize)
        rotation: root.progress * 90
        text: "\u2630"
        focusPolicy: Qt.TabFocus
        Material.background: AppStyle.primaryColor
        Material.foreground: "white"
        Accessible.name: qsTr("open_menu")
        Accessible.onPressAction: if (enabled) root.toggle()
        Keys.onReturnPressed: root.toggle()
        Keys.onEnterPressed: root.toggle()
        onClicked: root.toggle()

        KeyboardFocusRing {
            control: openButton
            radius: width / 2
        }
    }
}
