import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos
import VexaSell.Quotation

/// The quotation's actions: validate, the export (landscape: show or hide the export choice; portrait:
/// download in the chosen format), submit, new/clear and, in landscape, the CSV file upload, each a filled
/// button. The portrait bar scrolls sideways when the buttons do not fit.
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

    // A filled button in its colour while it acts, grey while it cannot, a loading mark while it runs.
    component ActionButton: AppButton2 {
        id: action

        shape: AppButton2.Loading
        color: AppStyle.primaryColor
        implicitWidth: Math.max(88, label.advanceWidth + 32)
        Layout.fillWidth: true

        TextMetrics {
            id: label

            font: action.font
            text: action.text
        }
    }

    RowLayout {
        id: row

        x: 8
        y: 8
        width: root.contentWidth - 16
        spacing: 8

        ActionButton {
            objectName: "quotationValidate"
            enabled: root.desk.canValidate
            isLoading: root.desk.validating
            text: qsTr("validate")
            onClicked: root.desk.validate()
        }
        ActionButton {
            objectName: "quotationExport"
            enabled: root.portrait ? root.desk.canDownload : root.desk.canToggleExport
            isLoading: root.desk.downloading
            text: root.portrait ? qsTr("download") : qsTr(root.desk.exportLabelKey)
            onClicked: root.portrait ? root.desk.download() : root.desk.toggleExport()
        }
        ActionButton {
            objectName: "quotationSubmit"
            enabled: root.desk.canSubmit
            isLoading: root.desk.submitting
            text: qsTr("submit")
            onClicked: root.desk.submit()
        }
        ActionButton {
            objectName: "quotationClear"
            enabled: !root.desk.busy
            color: AppStyle.secondaryColor
            text: qsTr(root.sales.clearTextKey)
            onClicked: root.desk.clearAndReload()
        }
        ActionButton {
            objectName: "quotationUploadCsv"
            visible: !root.portrait
            enabled: root.desk.canUploadCsv
            color: "#2C75E9"
            text: qsTr("upload_csv")
            onClicked: root.desk.uploadCsv()
        }
    }
}
