import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A round button that shrinks to a loading indicator when pressed or started, and runs triggered()
/// once its 500-millisecond shrink has finished. stop() brings it back; a press while loading does
/// nothing. Its text names it for screen readers (the picture is an arrow); it takes focus in the Tab
/// order, and Space, Enter, Return and the accessibility interface's press action start it.
AbstractButton {
    id: root

    property color color: AppStyle.primaryColor
    readonly property bool loading: _private.loading

    signal triggered()

    function start() {
        if (_private.loading)
            return;
        _private.loading = true;
        shrink.restart();
    }

    function stop() {
        shrink.stop();
        _private.loading = false;
    }

    implicitWidth: 50
    implicitHeight: 50
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Accessible.onPressAction: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    onClicked: start()

    contentItem: Item {}
    background: Item {
        Rectangle {
            id: body

            anchors.centerIn: parent
            height: parent.height
            width: _private.loading ? height : parent.width
            radius: height / 2
            color: root.color
            opacity: _private.loading ? 0.85 : 1
            border.width: root.visualFocus ? 3 : 0
            border.color: AppStyle.textColor

            Behavior on width {
                NumberAnimation { duration: 500; easing.type: Easing.InOutQuad }
            }

            Label {
                anchors.centerIn: parent
                visible: !_private.loading
                text: AppDirectionality.isRightToLeft ? "←" : "→"
                color: "white"
                font.pixelSize: 22
                font.bold: true
                Accessible.ignored: true
            }
            CustomLoadingIndicator {
                anchors.centerIn: parent
                visible: _private.loading
                white: true
                small: true
                scale: 0.6
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    Timer {
        id: shrink

        interval: 500
        onTriggered: root.triggered()
    }

    QtObject {
        id: _private

        property bool loading: false
    }
}
