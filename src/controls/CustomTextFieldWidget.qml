import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import VexaSell.Widgets

/// The shadowed text field of the POS forms: a white box (rounded 10, a light shadow) `fieldHeight` high
/// around the field it holds, drawn borderless in bold 14, and a clear button at the field's end. The
/// button stands once the text has changed to something not empty (text the field opened with offers
/// none); it empties the field and moves the focus on to the next control.
///
///     CustomTextFieldWidget { TextField { placeholderText: qsTr("qty"); … } }
///
/// The field is the first child, or `textItem` where it lies deeper (a TextArea in its ScrollView).
Item {
    id: root

    default property alias content: slot.data
    /// The field whose text the button clears: a TextField or a TextArea.
    property Item textItem: slot.children.length > 0 ? slot.children[0] : null
    property real fieldHeight: 50
    /// The text was changed to something not empty since the field was shown.
    readonly property bool showClearButton: _private.showClearButton

    implicitWidth: 200
    implicitHeight: fieldHeight

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "white"
        layer.enabled: true
        layer.effect: DropShadow {
            verticalOffset: 1
            radius: 4
            samples: 9
            color: "#33000000"
            transparentBorder: true
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 4
        spacing: 0

        StackLayout {
            id: slot

            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        AppIconButton {
            id: clearButton

            objectName: (root.textItem ? root.textItem.objectName : "") + "Clear"
            Layout.alignment: Qt.AlignVCenter
            visible: root.showClearButton
            color: AppStyle.accentTextColor
            icon.source: "qrc:/assets/clear.svg"
            text: qsTr("clear")
            onClicked: _private.clear()
        }
    }

    Binding {
        target: root.textItem ? root.textItem.background : null
        property: "visible"
        value: false
    }
    Binding {
        target: root.textItem
        property: "font.bold"
        value: true
    }
    Binding {
        target: root.textItem
        property: "font.pixelSize"
        value: 14
    }

    // The text the field is made with is not a change.
    Connections {
        target: root.textItem
        enabled: _private.shown

        function onTextChanged() {
            _private.showClearButton = root.textItem.text.length > 0;
        }
    }

    Component.onCompleted: _private.shown = true

    QtObject {
        id: _private

        property bool shown: false
        property bool showClearButton: false

        function clear(): void {
            root.textItem.clear();
            showClearButton = false;
            const next = root.textItem.nextItemInFocusChain(true);
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason);
        }
    }
}
