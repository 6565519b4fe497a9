pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// A titled date: its row ("EEE, d MMM yyyy") opens the wheels, from 1 January of last year up to now,
/// under a "done" button (a dialog in landscape, a sheet in portrait). "done" after a turn of the wheels
/// reports the day by `chosen`; "done" without a turn, or closing otherwise, keeps the date.
ColumnLayout {
    id: root

    required property string title
    required property date date

    signal chosen(date date)

    function openPicker() {
        Popups.showDialog(root, panel, { scrollControlled: false, dismissible: true }, pending => {
            if (pending instanceof Date)
                root.chosen(pending);
            row.forceActiveFocus();
        });
    }

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    spacing: 0

    FieldTitle {
        text: root.title
    }
    ItemDelegate {
        id: row

        objectName: root.objectName + "Row"
        Layout.fillWidth: true
        focusPolicy: Qt.StrongFocus
        // Named with the language so that the date follows a change of it.
        text: AppStyle.isArabicSelected, DateTimeExtensions.asFullDate(root.date)
        font.family: AppStyle.fontFamily
        font.bold: true
        highlighted: visualFocus
        Accessible.role: Accessible.Button
        Accessible.name: root.title + ": " + text
        Accessible.onPressAction: root.openPicker()
        Keys.onReturnPressed: root.openPicker()
        Keys.onEnterPressed: root.openPicker()
        onClicked: root.openPicker()
        contentItem: Label {
            text: row.text
            textFormat: Text.PlainText
            font: row.font
            color: AppStyle.textColor
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: AppStyle.dividerColor
    }

    Component {
        id: panel

        FocusScope {
            id: wheelPanel

            property var dialog
            /// The day the wheels were last turned to; none until they are.
            property var pending: null

            implicitHeight: Window.height / 3 + 60
            implicitWidth: 360
            Component.onCompleted: Qt.callLater(() => done.forceActiveFocus(Qt.TabFocusReason))

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 8

                RowLayout {
                    Layout.fillWidth: true

                    Item { Layout.fillWidth: true }
                    AppFlatButton {
                        id: done

                        objectName: root.objectName + "Done"
                        text: qsTr("done")
                        font.bold: true
                        foregroundColor: AppStyle.successTextColor
                        onClicked: wheelPanel.dialog.done(wheelPanel.pending)
                    }
                }
                AppDateTimePicker {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    mode: DateTimePickerModel.Date
                    minimum: PosControls.firstSelectableDate()
                    maximum: new Date()
                    dateTime: root.date
                    onPicked: dateTime => wheelPanel.pending = dateTime
                }
            }
        }
    }
}
