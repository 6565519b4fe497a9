import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The hint line under a listing's header: a light bulb and the hint, small and grey, wrapping.
RowLayout {
    id: root

    required property string hint

    spacing: 6

    Image {
        Layout.leftMargin: 8
        Layout.alignment: Qt.AlignTop
        source: "qrc:/assets/lightbulb.svg"
        sourceSize: Qt.size(10, 13)
        Accessible.ignored: true
    }
    Label {
        objectName: "listingSearchHint"
        Layout.fillWidth: true
        Layout.rightMargin: 8
        text: root.hint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.family: AppStyle.fontFamily
        font.pixelSize: 12
        color: AppStyle.dimmedTextColor
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
