import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Quotation

/// The export format: PDF or spreadsheet, one of two choices (the chosen one framed).
ColumnLayout {
    id: root

    required property QuotationDesk desk
    property bool compact: false

    objectName: "downloadMethod"
    spacing: 10

    Label {
        text: qsTr("download_method")
        font.bold: true
        font.pixelSize: root.compact ? 12 : 16
        horizontalAlignment: Text.AlignLeft
    }
    Flow {
        Layout.fillWidth: true
        spacing: 10

        Repeater {
            model: [{ id: "pdf", title: "PDF", icon: "qrc:/assets/pdf.svg" },
                { id: "excel", title: "Excel", icon: "qrc:/assets/excel.svg" }]

            delegate: AbstractButton {
                id: choice

                required property var modelData

                objectName: "downloadMethod_" + modelData.id
                checkable: true
                checked: root.desk.exportType === modelData.id
                focusPolicy: Qt.StrongFocus
                padding: 10
                text: modelData.title
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: checked
                Accessible.onPressAction: if (enabled) choice.clicked()
                Keys.onReturnPressed: choice.clicked()
                Keys.onEnterPressed: choice.clicked()
                // The choice stays with the holder: a click does not toggle it off.
                onClicked: {
                    root.desk.chooseExportType(modelData.id);
                    checked = Qt.binding(() => root.desk.exportType === choice.modelData.id);
                }

                contentItem: RowLayout {
                    spacing: 15

                    Label {
                        text: choice.text
                        font.bold: true
                        font.pixelSize: 12
                        color: "#22242A"
                        Accessible.ignored: true
                    }
                    Image {
                        Layout.preferredHeight: 28
                        Layout.preferredWidth: 28
                        source: choice.modelData.icon
                        sourceSize.height: 28
                        fillMode: Image.PreserveAspectFit
                        Accessible.ignored: true
                    }
                }
                background: Rectangle {
                    radius: 10
                    color: "white"
                    border.width: choice.checked || choice.visualFocus ? 2 : 0
                    border.color: choice.visualFocus && !choice.checked ? AppStyle.primaryColor : AppStyle.secondaryColor
                }
            }
        }
    }
}
