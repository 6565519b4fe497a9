import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import VexaSell.Widgets
import VexaSell.Home

/// One code card: the feature's title, its current code in large digits and a ring that empties as the
/// code's period runs out. Screen readers read it as one item named by the title and the code.
Rectangle {
    id: root

    required property string title
    required property TotpCardCubit card
    readonly property string code: card ? card.state.currentCode : ""

    objectName: "totpCard_" + title
    implicitHeight: row.implicitHeight + 32
    radius: 10
    color: "white"
    border.color: AppStyle.dividerColor
    Accessible.role: Accessible.ListItem
    Accessible.name: title + " " + code

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            Label {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font.bold: true
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
            Label {
                objectName: "totpCode"
                Layout.fillWidth: true
                text: root.code
                font.pixelSize: 32
                font.bold: true
                font.letterSpacing: 4
                color: AppStyle.primaryTextColor
                horizontalAlignment: Text.AlignLeft
                Accessible.ignored: true
            }
        }
        Shape {
            id: ring

            objectName: "totpRing"
            readonly property real value: root.card ? root.card.state.remaining : 1

            implicitWidth: 30
            implicitHeight: 30
            Accessible.ignored: true
            antialiasing: true

            ShapePath {
                strokeWidth: 3
                strokeColor: "#F7F7F8"
                fillColor: "transparent"
                PathAngleArc { centerX: 15; centerY: 15; radiusX: 13.5; radiusY: 13.5; startAngle: 0; sweepAngle: 360 }
            }
            ShapePath {
                strokeWidth: 3
                strokeColor: AppStyle.primaryColor
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathAngleArc {
                    centerX: 15
                    centerY: 15
                    radiusX: 13.5
                    radiusY: 13.5
                    startAngle: -90
                    sweepAngle: 360 * ring.value
                }
            }
        }
    }
}
