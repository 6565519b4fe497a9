import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// One labelled value of the item details: the label over a rounded, bordered box holding the value
/// text (or the view of `valueComponent`, which `value` then names for screen readers), grey with a value and lighter when empty. A `tappable` box
/// runs clicked() by pointer, Space, Enter, Return or the press action and takes the Tab focus.
ColumnLayout {
    id: root

    property string label
    property string value
    property Component valueComponent: null
    property bool tappable: false

    signal clicked()

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    spacing: 4

    Label {
        Layout.fillWidth: true
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Medium
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        Accessible.ignored: true
    }
    AbstractButton {
        id: box

        Layout.fillWidth: true
        implicitHeight: Math.max(40, contentItem.implicitHeight + topPadding + bottomPadding)
        padding: 8
        focusPolicy: root.tappable ? Qt.TabFocus : Qt.NoFocus
        Accessible.role: root.tappable ? Accessible.Button : Accessible.StaticText
        Accessible.name: root.label + ", " + root.value
        Accessible.onPressAction: if (enabled) box.clicked()
        Keys.onReturnPressed: box.clicked()
        Keys.onEnterPressed: box.clicked()
        onClicked: {
            if (root.tappable)
                root.clicked();
        }

        background: Rectangle {
            radius: 8
            color: root.value.length > 0 || root.valueComponent ? "#E0E0E0" : "#F0F0F0"
            border.width: box.visualFocus ? 2 : 1
            border.color: box.visualFocus ? AppStyle.primaryColor : AppStyle.lightBorderColor
        }
        contentItem: Item {
            implicitHeight: root.valueComponent ? valueLoader.implicitHeight : valueText.implicitHeight

            Label {
                id: valueText

                width: parent.width
                visible: !root.valueComponent
                text: root.value
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: AppStyle.textColor
                Accessible.ignored: true
            }
            Loader {
                id: valueLoader

                anchors.left: parent.left
                active: root.valueComponent !== null
                sourceComponent: root.valueComponent
            }
        }
    }
}
