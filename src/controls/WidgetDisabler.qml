import QtQuick
import VexaSell.Widgets

/// Disables the views inside it: while `disabled` they are drawn at `disabledOpacity`, take no pointer
/// input and leave the Tab order. When `tappableWhileDisabled` is set, a tap anywhere on the area runs
/// `disabledTapped()` instead (for example a notice that the action needs a connection); so do Space,
/// Enter, Return and the press action, for the area then takes the focus in the Tab order, named by
/// `accessibleName`. While enabled the area does nothing of its own.
Item {
    id: root

    property bool disabled: false
    property real disabledOpacity: 0.5
    property bool tappableWhileDisabled: false
    property string accessibleName
    default property alias content: inner.data

    readonly property bool _catchesTaps: disabled && tappableWhileDisabled

    signal disabledTapped()

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height
    // Set here rather than bound: an area that holds the focus must let it go first.
    on_CatchesTapsChanged: {
        if (!_catchesTaps && activeFocus)
            focus = false;
        activeFocusOnTab = _catchesTaps;
    }
    Component.onCompleted: activeFocusOnTab = _catchesTaps
    Accessible.role: _catchesTaps ? Accessible.Button : Accessible.NoRole
    Accessible.name: accessibleName
    Accessible.ignored: !_catchesTaps
    Accessible.focusable: _catchesTaps
    Accessible.focused: activeFocus
    Accessible.onPressAction: _catchesTaps && root.disabledTapped()
    Keys.onSpacePressed: _catchesTaps && root.disabledTapped()
    Keys.onReturnPressed: _catchesTaps && root.disabledTapped()
    Keys.onEnterPressed: _catchesTaps && root.disabledTapped()

    Item {
        id: inner

        anchors.fill: parent
        enabled: !root.disabled
        opacity: root.disabled ? root.disabledOpacity : 1
    }

    MouseArea {
        anchors.fill: parent
        enabled: root._catchesTaps
        visible: enabled
        onClicked: root.disabledTapped()
    }

    Rectangle {
        anchors.fill: parent
        visible: root.activeFocus
        color: "transparent"
        radius: 6
        border.width: 2
        border.color: AppStyle.primaryColor
    }
}
