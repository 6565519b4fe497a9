import QtQuick
import QtQuick.Controls
import QtQuick.Pdf
import VexaSell.Core
import VexaSell.Widgets

/// A PDF report by its controller's status: the loading indicator, the pages (scrolled, also a page at a
/// time with Page Up and Page Down, and zoomed with the buttons at the bottom end corner or Ctrl and +, -,
/// 0), or the failure's message with a button that downloads again; nothing before the first download.
/// The controller's notices become toasts.
Item {
    id: root

    property PdfWidgetController controller

    readonly property int status: controller ? controller.status : PdfWidgetController.Initial

    objectName: "pdfWidget"

    Connections {
        target: root.controller

        function onToastRequested(message: string) {
            Toasts.showToast(message);
        }
    }

    CustomLoadingIndicator {
        objectName: "pdfLoading"
        anchors.centerIn: parent
        visible: root.status === PdfWidgetController.Loading
    }

    Loader {
        objectName: "pdfPages"
        anchors.fill: parent
        active: root.status === PdfWidgetController.Success
        focus: true
        sourceComponent: pages
    }

    Column {
        objectName: "pdfError"
        visible: root.status === PdfWidgetController.Error
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 32
        topPadding: (root.Window.window ? root.Window.window.height : root.height) / 5
        spacing: 10

        Label {
            objectName: "pdfErrorMessage"
            width: parent.width
            text: root.controller ? root.controller.errorMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: AppStyle.fontFamily
            font.pointSize: 12
            font.bold: true
            color: AppStyle.textColor
        }
        AppIconButton {
            objectName: "pdfRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            color: AppStyle.accentTextColor
            text: qsTr("retry")
            icon.source: "qrc:/assets/refresh.svg"
            onClicked: root.controller.load()
        }
    }

    Component {
        id: pages

        FocusScope {
            activeFocusOnTab: true

            PdfDocument {
                id: document

                source: root.controller.fileUrl
            }

            PdfMultiPageView {
                id: view

                objectName: "pdfView"
                anchors.fill: parent
                focus: true
                document: document
                // The pages keep their own direction.
                LayoutMirroring.enabled: false
                Accessible.role: Accessible.Document
                Accessible.name: root.Accessible.name
            }

            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageDown && view.currentPage < document.pageCount - 1)
                    view.goToPage(view.currentPage + 1);
                else if (event.key === Qt.Key_PageUp && view.currentPage > 0)
                    view.goToPage(view.currentPage - 1);
                else if (!(event.modifiers & Qt.ControlModifier))
                    return;
                else if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal)
                    _private.zoom(1.25);
                else if (event.key === Qt.Key_Minus)
                    _private.zoom(0.8);
                else if (event.key === Qt.Key_0)
                    view.resetScale();
                else
                    return;
                event.accepted = true;
            }

            Row {
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.margins: 16
                spacing: 8

                AppIconButton {
                    objectName: "pdfZoomOut"
                    text: qsTr("zoom_out")
                    icon.source: "qrc:/assets/zoom_out.svg"
                    enabled: view.renderScale > _private.minimumScale
                    onClicked: _private.zoom(0.8)
                }
                AppIconButton {
                    objectName: "pdfZoomIn"
                    text: qsTr("zoom_in")
                    icon.source: "qrc:/assets/zoom_in.svg"
                    enabled: view.renderScale < _private.maximumScale
                    onClicked: _private.zoom(1.25)
                }
            }

            QtObject {
                id: _private

                readonly property real minimumScale: 0.25
                readonly property real maximumScale: 5

                function zoom(factor: real) {
                    view.renderScale = Math.max(minimumScale, Math.min(maximumScale, view.renderScale * factor));
                }
            }
        }
    }
}
