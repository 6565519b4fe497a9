import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import VexaSell.Widgets

/// A module tile of the home screen, 95 high: the module picture stretched over it with corners rounded
/// 10; in a row the module's icon (a box 50 wide), 30 of space, the label in white bold 16 and a white
/// arrow pointing along the reading direction. The whole tile takes the tap. A list row for screen
/// readers, named by its label; it takes the focus in the Tab order (framed while focused), and Space,
/// Enter, Return and the accessibility interface's press action open it.
ItemDelegate {
    id: root

    /// The module's icon picture.
    property url iconSource

    implicitHeight: 95
    padding: 16
    focusPolicy: Qt.TabFocus
    font.family: AppStyle.fontFamily
    font.pixelSize: 16
    font.bold: true
    Accessible.name: text
    // Qt hands the press action to a disabled item too.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: Row {
        spacing: 0

        Item {
            width: 50
            height: parent.height

            Image {
                objectName: "tabButtonIcon"
                anchors.centerIn: parent
                width: 40
                height: 40
                sourceSize: Qt.size(40, 40)
                fillMode: Image.PreserveAspectFit
                source: root.iconSource
                Accessible.ignored: true
            }
        }
        Item {
            width: 30
            height: 1
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 50 - 30 - arrow.width
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft // mirrored in Arabic
            font: root.font
            color: "white"
            Accessible.ignored: true
        }
        Image {
            id: arrow

            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            sourceSize: Qt.size(24, 24)
            source: AppDirectionality.isRightToLeft ? "qrc:/assets/left-arrow.svg" : "qrc:/assets/right-arrow.svg"
            Accessible.ignored: true
        }
    }

    background: Item {
        Image {
            id: picture

            anchors.fill: parent
            source: "qrc:/assets/module-background.png"
            fillMode: Image.Stretch
            visible: false
        }
        Rectangle {
            id: shape

            anchors.fill: parent
            radius: 10
            visible: false
        }
        OpacityMask {
            anchors.fill: parent
            source: picture
            maskSource: shape
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: root.down ? "#26000000" : "transparent"
            border.width: root.visualFocus ? 3 : 0
            border.color: AppStyle.textColor
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
