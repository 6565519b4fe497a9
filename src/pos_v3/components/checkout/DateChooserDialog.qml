import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The date chooser of the POS screens: a day between `first` and `last`, starting at `initial`, taken
/// with "ok"; closing it otherwise finishes without a result.
AdaptiveDialog {
    id: root

    property date first
    property date last
    property date initial

    objectName: "dateChooser"
    titled: true
    title: qsTr("select_date")
    scrollControlled: false

    onAboutToShow: wheels.dateTime = root.initial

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
            objectName: "dateChooserOk"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 12
            text: qsTr("ok")
            onClicked: root.done(wheels.dateTime)
        }
    }
}
