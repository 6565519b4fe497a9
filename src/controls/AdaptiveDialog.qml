import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The container of the client's choices and details: while the window is wider than tall a centred
/// dialog (rounded 15, close button at the top end, with a centred title row for the titled frame), else a
/// bottom sheet across the window (top corners rounded 10, drag handle, optional title) that a drag down
/// dismisses. It switches live when the window is resized and keeps its content (and what was typed).
///
/// The content is the default child; it fills the dialog's box and, in the sheet, is as tall as its
/// implicit height (`expand`: as tall as the sheet allows). The content calls `done(value)` to close with
/// a result; Escape, a tap outside, the close button and the drag close it without one (where
/// `dismissible`). `finished(result)` tells the opener either way, `undefined` for no result.
Popup {
    id: root

    /// The titled frame (a title row with the close button; half the window by 0.8) rather than the frame
    /// of the POS dialogs (a close button over the content; half the window by 0.75).
    property bool titled: false
    property string title
    /// The sheet shows the title under its handle (titled sheets).
    property bool sheetTitled: titled
    /// The dialog's box in landscape; -1 for the frame's own size.
    property real dialogWidth: -1
    property real dialogHeight: -1
    property bool dismissible: true
    /// The sheet may grow to the window's height; otherwise to `maxHeightRatio` of it.
    property bool scrollControlled: true
    property real maxHeightRatio: 0.5
    property bool expand: false
    property color sheetColor: "white"
    default property alias content: holder.data
    /// Where content made from a component goes (`Popups.showDialog`).
    readonly property alias contentHolder: holder

    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 0
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 0
    /// A square window counts as portrait.
    readonly property bool landscape: windowWidth > windowHeight
    /// The height the content has in the current form.
    readonly property real contentAreaHeight: holder.height

    /// The drag's distance and the opening slide, in the sheet.
    property real sheetOffset: 0

    signal finished(var result)

    /// Closes with a result.
    function done(value: var) {
        _private.result = value;
        _private.hasResult = true;
        close();
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    font.family: AppStyle.fontFamily
    locale: Qt.locale(AppStyle.isArabicSelected ? "ar" : "en")

    width: landscape ? (dialogWidth > 0 ? dialogWidth : windowWidth / 2) : windowWidth
    height: landscape ? (dialogHeight > 0 ? dialogHeight : windowHeight * (titled ? 0.8 : 0.75))
                      : Math.min(_private.sheetMaximum, frameHeader.height + _private.sheetContentHeight)
    x: (windowWidth - width) / 2
    y: landscape ? (windowHeight - height) / 2 : windowHeight - height + sheetOffset

    onAboutToShow: focusReturn.record(holder.Window.window)
    onClosed: {
        const result = _private.hasResult ? _private.result : undefined;
        _private.hasResult = false;
        _private.result = undefined;
        sheetOffset = 0;
        focusReturn.giveBack();
        finished(result);
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        NumberAnimation { property: "sheetOffset"; from: root.landscape ? 0 : root.height; to: 0; duration: 200; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }

    background: Rectangle {
        color: root.landscape ? "white" : root.sheetColor
        radius: root.landscape ? 15 : 10

        // The sheet's bottom corners are square.
        Rectangle {
            visible: !root.landscape
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Item {
        clip: true
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        Item {
            id: frameHeader

            width: parent.width
            height: root.landscape ? (root.titled ? Math.max(closeButton.height, titleLabel.implicitHeight + 20) : closeButton.height)
                                   : handleArea.height + (sheetTitleLabel.visible ? sheetTitleLabel.implicitHeight + 10 : 0)

            // Landscape: the title row (titled frame) and the close button at the top end.
            Label {
                id: titleLabel

                objectName: "adaptiveDialogTitle"
                visible: root.landscape && root.titled
                y: 20
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: closeButton.width
                anchors.rightMargin: closeButton.width
                text: root.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.pixelSize: 14
                font.bold: true
                Accessible.ignored: true
            }
            AppIconButton {
                id: closeButton

                objectName: "adaptiveDialogClose"
                visible: root.landscape
                anchors.right: parent.right
                icon.source: "qrc:/assets/clear.svg"
                text: qsTr("close")
                onClicked: root.close()
            }

            // Portrait: the drag handle (a drag down dismisses) and the title under it.
            AbstractButton {
                id: handleArea

                objectName: "adaptiveDialogHandle"
                visible: !root.landscape
                width: parent.width
                height: 25
                enabled: root.dismissible
                focusPolicy: root.dismissible ? Qt.TabFocus : Qt.NoFocus
                text: qsTr("close")
                Accessible.name: text
                Accessible.onPressAction: if (enabled) root.close()
                Keys.onReturnPressed: root.close()
                Keys.onEnterPressed: root.close()
                onClicked: root.close()

                contentItem: Item {}
                background: Item {
                    Rectangle {
                        anchors.centerIn: parent
                        width: 80
                        height: 5
                        radius: 2.5
                        color: handleArea.visualFocus ? AppStyle.primaryColor : "#EDECEC"
                    }
                }

                DragHandler {
                    id: drag

                    target: null
                    xAxis.enabled: false
                    onCentroidChanged: {
                        if (active)
                            root.sheetOffset = Math.max(0, centroid.scenePosition.y - centroid.scenePressPosition.y);
                    }
                    onActiveChanged: {
                        if (active)
                            return;
                        if (root.sheetOffset > root.height / 4)
                            root.close();
                        else
                            root.sheetOffset = 0;
                    }
                }
            }
            Label {
                id: sheetTitleLabel

                objectName: "adaptiveDialogSheetTitle"
                visible: !root.landscape && root.sheetTitled && root.title.length > 0
                anchors.top: handleArea.bottom
                anchors.topMargin: 10
                anchors.left: parent.left
                anchors.right: parent.right
                text: root.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 16
                font.bold: true
                color: AppStyle.primaryTextColor
                Accessible.ignored: true
            }
        }

        Item {
            id: holder

            anchors.top: frameHeader.bottom
            width: parent.width
            height: root.landscape ? parent.height - frameHeader.height : _private.sheetContentHeight
        }
    }

    FocusReturn {
        id: focusReturn
    }

    QtObject {
        id: _private

        property var result
        property bool hasResult: false

        readonly property real sheetMaximum: root.scrollControlled ? root.windowHeight : root.windowHeight * root.maxHeightRatio
        readonly property real contentImplicitHeight: {
            let tallest = 0;
            for (let i = 0; i < holder.children.length; ++i)
                tallest = Math.max(tallest, holder.children[i].implicitHeight);
            return tallest;
        }
        readonly property real sheetContentHeight: root.expand ? sheetMaximum - frameHeader.height
                                                               : Math.min(contentImplicitHeight, sheetMaximum - frameHeader.height)
    }
}
