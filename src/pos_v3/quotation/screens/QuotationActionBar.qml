import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.Quotation

/// The quotation's actions: validate, the export (landscape: show or hide the export choice; portrait:
/// download in the chosen format), submit, new/clear and, in landscape, the CSV file upload. The portrait
/// bar scrolls sideways when the buttons do not fit.
Flickable {
    id: root

    required property QuotationDesk desk
    required property SalesScreenController sales
    property bool portrait: false

    objectName: "quotationActions"
    implicitHeight: row.implicitHeight + 16
    contentWidth: Math.max(width, row.implicitWidth + 16)
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Rectangle {
        width: root.contentWidth
        height: root.height
        color: "#F7F7F8"
    }

    RowLayout {
        id: row

        x: 8
        y: 8
        width: root.contentWidth - 16
        spacing: 8

        AppFlatButton {
            objectName: "quotationValidate"
            Layout.fillWidth: true
            enabled: root.desk.canValidate
            text: qsTr("validate")
            onClicked: root.desk.validate()
        }
        AppFlatButton {
            objectName: "quotationExport"
            Layout.fillWidth: true
            enabled: root.portrait ? root.desk.canDownload : root.desk.canToggleExport
            text: root.portrait ? qsTr("download") : qsTr(root.desk.exportLabelKey)
            onClicked: root.portrait ? root.desk.download() : root.desk.toggleExport()
        }
        AppFlatButton {
            objectName: "quotationSubmit"
            Layout.fillWidth: true
            enabled: root.desk.canSubmit
            text: qsTr("submit")
            onClicked: root.desk.submit()
        }
        AppFlatButton {
            objectName: "quotationClear"
            Layout.fillWidth: true
            enabled: !root.desk.busy
            foregroundColor: AppStyle.accentTextColor
            text: qsTr(root.sales.clearTextKey)
            onClicked: root.desk.clearAndReload()
        }
        AppFlatButton {
            objectName: "quotationUploadCsv"
            Layout.fillWidth: true
            visible: !root.portrait
            enabled: root.desk.canUploadCsv
            text: qsTr("upload_csv")
            onClicked: root.desk.uploadCsv()
        }
    }
}
