import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The date box of the filter and the new request: a calendar badge and the chosen day, or the
/// "select_date" prompt in the primary colour. A press opens the date picker between `first` and `last`;
/// `closed(picked)` reports the picked date, or undefined when the picker was dismissed.
AppFlatButton {
    id: root

    property string dateText
    property date first
    property date last

    signal closed(var picked)

    implicitHeight: 48
    text: dateText.length > 0 ? dateText : qsTr("select_date")
    Accessible.name: dateText.length > 0 ? qsTr("select_date") + " " + dateText : qsTr("select_date")
    onClicked: picker.open()

    contentItem: RowLayout {
        spacing: 8

        Label {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            text: "\u{1F5D3}"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            background: Rectangle {
                radius: 14
                color: Qt.rgba(AppStyle.primaryColor.r, AppStyle.primaryColor.g, AppStyle.primaryColor.b, 0.1)
            }
            Accessible.ignored: true
        }
        Label {
            Layout.fillWidth: true
            text: root.text
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            color: root.dateText.length > 0 ? AppStyle.textColor : AppStyle.primaryTextColor
            font.bold: root.dateText.length > 0
            Accessible.ignored: true
        }
    }

    MaterialDatePickerDialog {
        id: picker

        first: root.first
        last: root.last
        onFinished: result => root.closed(result)
    }
}
