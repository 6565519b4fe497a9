import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets

/// The card of one offer: its name, then each field that applies with its label above its value. An
/// applied offer's card is tinted; a card with a tap action takes the focus and runs it on a tap,
/// Space, Enter or Return.
ItemDelegate {
    id: root

    required property string name
    required property var fields
    property bool applied: false
    property bool tappable: false

    focusPolicy: tappable ? Qt.TabFocus : Qt.NoFocus
    hoverEnabled: tappable
    padding: 10
    Accessible.role: tappable ? Accessible.CheckBox : Accessible.StaticText
    Accessible.checkable: tappable
    Accessible.checked: applied
    Accessible.name: [name].concat(fields.map(field => field.label + ": " + field.value)).join(", ")
    Keys.onReturnPressed: if (tappable) clicked()
    Keys.onEnterPressed: if (tappable) clicked()

    background: Rectangle {
        radius: 10
        color: root.applied ? Qt.rgba(0.976, 0.678, 0.259, 0.2) : "white"
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? AppStyle.primaryColor : root.applied ? AppStyle.secondaryColor : "#DDDDDD"
    }

    contentItem: ColumnLayout {
        spacing: 6
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true

        Label {
            Layout.fillWidth: true
            text: root.name
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Flow {
            Layout.fillWidth: true
            spacing: 10

            Repeater {
                model: root.fields

                delegate: Column {
                    required property var modelData

                    width: Math.min(implicitWidth, root.availableWidth)
                    Label {
                        text: modelData.label
                        color: AppStyle.dimmedTextColor
                        font.pixelSize: 11
                        textFormat: Text.PlainText
                    }
                    Label {
                        width: Math.min(implicitWidth, root.availableWidth)
                        text: modelData.value
                        textFormat: Text.PlainText
                        maximumLineCount: modelData.maxLines
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
