import QtQuick
import QtQuick.Templates as T
import VexaSell.Widgets

/// A ring round a control's background while the keyboard focus is on it. The Material style marks a
/// focused button only by a faint shade, which a cashier working by keyboard cannot find on a filled or
/// an icon button. Declare it inside the control; its corners are those of a Material button.
///
///     Button { highlighted: true; KeyboardFocusRing { control: parent } }
Rectangle {
    required property T.Control control

    objectName: "keyboardFocusRing"
    anchors.fill: control.background
    radius: 2
    color: "transparent"
    border.width: 2
    border.color: AppStyle.textColor
    visible: control.visualFocus
    Accessible.ignored: true
}
