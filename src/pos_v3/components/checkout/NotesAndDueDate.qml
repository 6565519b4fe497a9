import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The sale's notes with the needs-review tick, and its due date, which the date chooser sets (dimmed
/// while the server fixes it).
ColumnLayout {
    id: root

    required property SalesScreenController sales

    spacing: 12
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    Pane {
        Layout.fillWidth: true
        padding: 8
        background: Rectangle {
            radius: 10
            color: "white"
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 4

            CheckBox {
                objectName: "needsReview"
                // A click leaves the keys where they were (the paid amount).
                focusPolicy: Qt.TabFocus
                text: qsTr("needs_review")
                checked: root.sales.needsReview
                Accessible.name: text
                onToggled: root.sales.needsReview = checked
            }
            TextArea {
                objectName: "notesField"
                Layout.fillWidth: true
                Layout.maximumHeight: font.pixelSize * 6
                text: root.sales.notes
                placeholderText: qsTr("notes")
                wrapMode: TextEdit.Wrap
                horizontalAlignment: Text.AlignLeft
                Accessible.name: qsTr("notes")
                // Tab moves on, as in the other fields, rather than typing a tab.
                Keys.onTabPressed: event => nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: event => nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                onTextChanged: if (text !== root.sales.notes) root.sales.notes = text
            }
        }
    }
    ItemDelegate {
        objectName: "dueDateBox"
        Layout.fillWidth: true
        enabled: root.sales.canSelectDueDate
        opacity: enabled ? 1 : 0.5
        focusPolicy: Qt.TabFocus
        padding: 10
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("due_date") + " " + root.sales.dueDateText
        Accessible.onPressAction: root.sales.selectDueDate()
        Keys.onReturnPressed: root.sales.selectDueDate()
        Keys.onEnterPressed: root.sales.selectDueDate()
        onClicked: root.sales.selectDueDate()

        background: Rectangle {
            radius: 20
            color: "white"
            border.width: parent.visualFocus ? 2 : 0
            border.color: AppStyle.primaryColor
        }
        contentItem: ColumnLayout {
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: qsTr("due_date")
                color: AppStyle.dimmedTextColor
                font.pixelSize: 11
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                objectName: "dueDateText"
                Layout.fillWidth: true
                text: root.sales.dueDateText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
