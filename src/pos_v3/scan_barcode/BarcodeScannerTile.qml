import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Pos

/// The scan tile of the handheld scanner: holding it (a pointer, or Space, Enter or Return) scans; each
/// code read goes out through `scanned`. The tile makes its own scanner and lets it go with itself, so
/// a closed scanner sheet delivers nothing.
AbstractButton {
    id: root

    signal scanned(string code)

    objectName: "barcodeScannerTile"
    focusPolicy: Qt.TabFocus
    implicitWidth: 320
    implicitHeight: width / 2
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("hold_to_scan")
    onPressed: scanner.press()
    onReleased: scanner.release()
    onCanceled: scanner.release()
    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !event.isAutoRepeat) {
            scanner.press();
            event.accepted = true;
        }
    }
    Keys.onReleased: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !event.isAutoRepeat) {
            scanner.release();
            event.accepted = true;
        }
    }

    BarcodeScannerView {
        id: scanner

        onScanned: code => root.scanned(code)
    }

    background: Rectangle {
        radius: 12
        clip: true
        color: AppStyle.primaryColor
        border.width: root.visualFocus ? 3 : 0
        border.color: AppStyle.textColor

        Image {
            anchors.fill: parent
            source: "qrc:/assets/module-background.png"
            fillMode: Image.PreserveAspectCrop
            opacity: scanner.scanning ? 0.6 : 1
        }
    }
    contentItem: Label {
        text: qsTr("hold_to_scan").toUpperCase()
        color: "white"
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
