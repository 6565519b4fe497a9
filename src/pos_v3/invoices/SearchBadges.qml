pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.Invoices

/// The applied criteria of a search as badges that wrap, centred; a badge opens the form of its kind.
Flow {
    id: root

    /// Criterion values ({type, text}).
    property var criteria: []

    signal tapped(var criterion)

    spacing: 4
    visible: root.criteria.length > 0

    Repeater {
        model: root.criteria

        delegate: AbstractButton {
            id: badge

            required property var modelData
            required property int index

            objectName: "searchBadge_" + index
            text: modelData.text
            focusPolicy: Qt.StrongFocus
            padding: 6
            leftPadding: 10
            rightPadding: 10
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: if (enabled) badge.clicked()
            Keys.onReturnPressed: badge.clicked()
            Keys.onEnterPressed: badge.clicked()
            onClicked: root.tapped(modelData)

            contentItem: Label {
                text: badge.text
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 12
                Accessible.ignored: true
            }
            background: Rectangle {
                radius: height / 2
                color: AppStyle.primaryColor
                border.width: badge.visualFocus ? 2 : 0
                border.color: AppStyle.textColor
            }
        }
    }
}
