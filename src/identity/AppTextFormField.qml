import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The sign-in style text field: an icon at the start, a hint, an optional element at the end, drawn as
/// wrong while hasError. Screen readers name it by its hint. On submit the focus moves to the next field
/// (or leaves), then submitted(). A secret field carries Qt.ImhSensitiveData in its inputMethodHints, so
/// that the accessibility interface reports only its mask.
TextField {
    id: root

    property bool hasError: false
    property url iconSource
    property Item nextField
    property alias endElement: endArea.data

    signal submitted()

    readonly property real _startPadding: iconImage.width + 24
    readonly property real _endPadding: endArea.width > 0 ? endArea.width + 8 : 12

    // Paddings do not mirror by themselves.
    leftPadding: AppDirectionality.isRightToLeft ? _endPadding : _startPadding
    rightPadding: AppDirectionality.isRightToLeft ? _startPadding : _endPadding
    // The Material style pads the top and bottom differently; text and hint sit in the middle here.
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: 16
    color: AppStyle.textColor
    Accessible.name: placeholderText
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft

    background: Rectangle {
        implicitHeight: 52
        radius: 8
        color: "#F7F7F7"
        border.width: root.hasError ? 2 : 1
        border.color: root.hasError ? AppStyle.errorColor : (root.activeFocus ? AppStyle.primaryColor : "#E0E0E0")
    }

    Image {
        id: iconImage

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        sourceSize: Qt.size(22, 22)
        source: root.iconSource
    }

    Item {
        id: endArea

        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: childrenRect.width
    }

    Keys.onReturnPressed: _private.submit()
    Keys.onEnterPressed: _private.submit()

    QtObject {
        id: _private

        function submit() {
            if (root.nextField)
                root.nextField.forceActiveFocus();
            else
                root.focus = false;
            root.submitted();
        }
    }
}
