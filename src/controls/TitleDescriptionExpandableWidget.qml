import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A title over a description that shows three lines and fades out; when the description needs more
/// than three lines (laid out plainly at the window's width), "see_more" expands it into selectable text
/// that scrolls within a third of the window's height, and "see_less" collapses it again.
///
///     TitleDescriptionExpandableWidget { width: parent.width; title: qsTr("error_details"); description: details }
Column {
    id: root

    property string title
    property string description
    property int lineLimit: 3
    property bool expanded: false
    /// The background the collapsed text fades into.
    property color fadeColor: "white"
    /// The description needs more lines than the limit.
    readonly property bool exceedsLimit: description.length > 0
                                         && TextMeasure.exceedsLines(description, Qt.application.font, ContextExtensions.width,
                                                                     lineLimit, AppDirectionality.isRightToLeft)

    topPadding: 10
    leftPadding: 30
    rightPadding: 30
    spacing: 10

    Label {
        objectName: "expandableTitle"
        width: root.width - root.leftPadding - root.rightPadding
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.family: AppStyle.fontFamily
        font.pixelSize: 12
        font.bold: true
        color: AppStyle.textColor
    }

    Item {
        width: root.width - root.leftPadding - root.rightPadding
        height: root.description.length === 0 ? 0 : root.expanded ? expandedArea.height : collapsed.height
        visible: root.description.length > 0

        Label {
            id: collapsed

            objectName: "collapsedDescription"
            width: parent.width
            visible: !root.expanded
            text: root.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: root.lineLimit
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            font.family: AppStyle.fontFamily
            font.pixelSize: 12
            font.bold: true
            color: AppStyle.greyColor

            // The last line fades out when the text goes on.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.height / root.lineLimit
                visible: root.exceedsLimit
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: root.fadeColor }
                }
            }
        }
        Flickable {
            id: expandedArea

            objectName: "expandedDescription"
            width: parent.width
            height: Math.min(expandedText.implicitHeight, root.ContextExtensions.height / 3.5)
            visible: root.expanded
            clip: true
            contentHeight: expandedText.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            TextEdit {
                id: expandedText

                width: expandedArea.width
                text: root.description
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                activeFocusOnPress: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: AppStyle.fontFamily
                font.pixelSize: 12
                font.bold: true
                color: AppStyle.greyColor
                selectionColor: AppStyle.palePrimaryColor
                Accessible.name: root.title
            }
        }
    }

    AppFlatButton {
        objectName: "expandButton"
        visible: root.exceedsLimit
        text: root.expanded ? qsTr("see_less") : qsTr("see_more")
        foregroundColor: AppStyle.primaryTextColor
        icon.source: root.expanded ? "qrc:/assets/expand_less.svg" : "qrc:/assets/expand_more.svg"
        onClicked: root.expanded = !root.expanded
    }
    Item {
        visible: !root.exceedsLimit
        width: 1
        height: 20
    }
}
