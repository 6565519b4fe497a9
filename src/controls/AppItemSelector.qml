import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The simple item selector: a short list of texts with the current choice first and highlighted. A tap
/// (or Enter, Space, the press action) on a row closes the dialog with that text. In portrait a "cancel"
/// button closes it with the current choice again (nothing when there was none); in landscape the
/// dialog's own close button dismisses it. Opened by `Popups.showItemSelector`.
FocusScope {
    id: root

    required property var items
    required property int currentIndex
    /// The dialog it sits in (set by Popups).
    property var dialog

    objectName: "itemSelector"
    implicitHeight: choices.viewHeight + 40

    SimpleSelectorModel {
        id: choices

        items: root.items
        currentIndex: root.currentIndex
    }

    Connections {
        target: root.dialog ? root.dialog : null
        ignoreUnknownSignals: true

        function onOpened() {
            if (list.count > 0)
                list.itemAtIndex(0).forceActiveFocus();
        }
    }

    Column {
        y: 20
        width: parent.width
        height: choices.viewHeight
        spacing: 5

        Item {
            width: parent.width
            height: cancelButton.visible ? cancelButton.height : 0

            AppFlatButton {
                id: cancelButton

                objectName: "itemSelectorCancel"
                anchors.right: parent.right
                anchors.rightMargin: 16
                visible: !root.ContextExtensions.isLandscape
                text: qsTr("cancel").toUpperCase()
                font.bold: true
                font.pixelSize: 14
                foregroundColor: AppStyle.primaryTextColor
                onClicked: root.dialog.done(choices.cancelResult)
            }
        }

        ListView {
            id: list

            objectName: "itemSelectorList"
            width: parent.width
            height: parent.height - y
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: choices
            ScrollBar.vertical: ScrollBar {}

            delegate: CustomListTile {
                id: row

                required property int index
                required text
                required property bool current

                objectName: "itemSelectorRow" + index
                width: ListView.view.width
                height: 41
                title: text
                selected: current
                tappable: true
                startPadding: 30
                endPadding: 30
                onClicked: root.dialog.done(choices.choose(index))

                titleItem: Label {
                    text: row.text
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    font.family: AppStyle.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                    color: row.current ? ColorContrast.labelColorOn(AppStyle.secondaryColor) : AppStyle.textColor
                    Accessible.ignored: true
                }
                background: Rectangle {
                    color: row.current ? AppStyle.secondaryColor : row.visualFocus ? AppStyle.focusColor : "transparent"
                    border.width: row.visualFocus ? 2 : 0
                    border.color: AppStyle.primaryColor

                    Rectangle {
                        anchors.bottom: parent.bottom
                        x: 30
                        width: parent.width - 60
                        height: 1
                        color: AppStyle.dividerColor
                    }
                }
            }
        }
    }
}
