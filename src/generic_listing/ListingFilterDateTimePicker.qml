pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Listing

/// The date and/or time field of a filter form: its label, then a tile with the chosen value (or the hint)
/// and a calendar icon or a clear button, over a divider. The tile opens the wheel panel ("cancel" and
/// "done" above the wheels; a dialog in landscape, a sheet in portrait). The choice, or an invalid date when
/// cleared, is reported by `valueChosen`; the parent passes it back in `value`. A disabled field without a
/// value takes no room.
FocusScope {
    id: root

    property alias dateOnly: field.dateOnly
    property alias timeOnly: field.timeOnly
    property alias isEnabled: field.isEnabled
    property alias hint: field.hint
    property alias label: field.label
    property alias value: field.value
    property alias minDateTime: field.minDateTime
    property alias maxDateTime: field.maxDateTime

    signal valueChosen(date value)

    visible: field.visible
    implicitHeight: visible ? column.implicitHeight : 0
    implicitWidth: column.implicitWidth

    ListingDateTimePickerModel {
        id: field

        onValueChosen: value => root.valueChosen(value)
    }

    function openPicker() {
        if (!field.open())
            return;
        // The text field being edited lets go, as the picker takes over.
        if (Window.activeFocusItem && Window.activeFocusItem !== tile)
            Window.activeFocusItem.focus = false;
        Popups.showDialog(root, panel, { scrollControlled: false, dismissible: true }, done => {
            if (done === true)
                field.done();
            tile.forceActiveFocus();
        });
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        Item { implicitHeight: 10 }
        Label {
            objectName: root.objectName.length > 0 ? root.objectName + "_label" : ""
            Layout.fillWidth: true
            visible: field.label.length > 0
            text: field.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            font.family: AppStyle.fontFamily
            font.bold: true
            color: AppStyle.primaryTextColor
            Accessible.ignored: true
        }
        RowLayout {
            Layout.fillWidth: true

            ItemDelegate {
                id: tile

                objectName: root.objectName.length > 0 ? root.objectName + "_tile" : "dateTimeFilterTile"
                Layout.fillWidth: true
                focus: true
                focusPolicy: field.isEnabled ? Qt.StrongFocus : Qt.NoFocus
                enabled: field.isEnabled
                text: field.text
                font.family: AppStyle.fontFamily
                font.bold: !field.showsHint
                highlighted: visualFocus
                Accessible.role: Accessible.Button
                Accessible.name: (field.label.length > 0 ? field.label + ": " : "") + field.text
                Accessible.onPressAction: if (enabled) root.openPicker()
                Keys.onReturnPressed: root.openPicker()
                Keys.onEnterPressed: root.openPicker()
                onClicked: root.openPicker()
                contentItem: Label {
                    text: tile.text
                    textFormat: Text.PlainText
                    font: tile.font
                    color: field.showsHint ? "#8D92A3" : AppStyle.textColor
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
            AppIconButton {
                objectName: tile.objectName + "_clear"
                visible: field.trailing === ListingDateTimePickerModel.ClearButton
                text: qsTr("clear")
                icon.source: "qrc:/assets/clear.svg"
                onClicked: field.clear()
            }
            Image {
                visible: field.trailing === ListingDateTimePickerModel.CalendarIcon
                source: "qrc:/assets/calendar.svg"
                sourceSize: Qt.size(20, 20)
                Accessible.ignored: true
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppStyle.dividerColor
        }
    }

    Component {
        id: panel

        FocusScope {
            id: wheelPanel

            property var dialog

            implicitHeight: Window.height / 3 + 70
            implicitWidth: 360
            Component.onCompleted: Qt.callLater(() => cancel.forceActiveFocus(Qt.TabFocusReason))

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 8

                RowLayout {
                    Layout.fillWidth: true

                    AppFlatButton {
                        id: cancel

                        objectName: "dateTimeFilterCancel"
                        text: qsTr("cancel")
                        font.bold: true
                        foregroundColor: AppStyle.errorColor
                        onClicked: wheelPanel.dialog.done(false)
                    }
                    Item { Layout.fillWidth: true }
                    AppFlatButton {
                        objectName: "dateTimeFilterDone"
                        text: qsTr("done")
                        font.bold: true
                        foregroundColor: AppStyle.successTextColor
                        onClicked: wheelPanel.dialog.done(true)
                    }
                }
                AppDateTimePicker {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    mode: field.pickerMode === ListingDateTimePickerModel.DateMode ? DateTimePickerModel.Date
                        : field.pickerMode === ListingDateTimePickerModel.TimeMode ? DateTimePickerModel.Time
                        : DateTimePickerModel.DateAndTime
                    minimum: field.minDateTime
                    maximum: field.maxDateTime
                    dateTime: field.pickerStart
                    onPicked: dateTime => field.wheelChanged(dateTime)
                }
            }
        }
    }
}
