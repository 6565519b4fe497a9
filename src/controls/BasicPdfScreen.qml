import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// A PDF report on a screen of its own: the title bar (with the caller's `actions`, which may use
/// `controller`) over the report of `address`, which starts downloading as the screen opens.
///
///     BasicPdfScreen {
///         title: person.name
///         address: person.documentAddress
///     }
AppDirectionalScaffold {
    id: root

    required property string address
    property alias actions: bar.actions
    /// The document is shown (a print-only page may leave it out).
    property bool showViewer: true
    readonly property alias controller: report.controller

    objectName: "basicPdfScreen"
    backgroundColor: "#F7F7F8"
    backOnEscape: true

    appBar: CustomAppBar {
        id: bar

        title: root.title
    }

    PdfReport {
        id: report

        address: root.address
        title: root.title
    }

    PdfWidget {
        anchors.fill: parent
        visible: root.showViewer
        focus: true
        controller: report.controller
        Accessible.name: root.title
    }
}
