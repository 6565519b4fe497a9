import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The date picker of the material requests: a day between `first` and `last`, taken with "ok";
/// closing it otherwise finishes without a result.
AdaptiveDialog {
    id: root

    property date first
    property date last

    objectName: "materialDatePicker"
    titled: true
    title: qsTr("select_date")
    scrollControlled: false

    onAboutToShow: wheels.dateTime = new Date()

    ColumnLayout {
        width: parent ? parent.width : implicitWidth
        spacing: 12

        AppDateTimePicker {
            id: wheels

            Layout.fillWidth: true
            Layout.margins: 12
            mode: DateTimePickerModel.Date
            minimum: root.first
            maximum: root.last
        }
        AppButton2 {
            objectName: "materialDatePickerOk"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 12
            text: qsTr("ok")
            onClicked: root.done(wheels.dateTime)
        }
    }
}
