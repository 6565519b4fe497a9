import QtQuick
import QtQuick.Controls
import VexaSell.Widgets

/// The frame of every alert: a centred modal dialog with rounded corners in the language's direction. From
/// top to bottom it holds its picture (the default content; nothing when none is given), the title when
/// there is one, the message (bold, centred, plain text, scrolling once it passes half the window's
/// height), `belowMessage`, and `actions` in a centred row that wraps. Its box is `preferredWidth` wide, or
/// as wide as its content, and at least 100 and at most `maximumWidth` (max(100, half the window)) wide. Screen readers
/// meet it as a dialog named by its title or message. Once closed it gives the focus back to the control
/// that had it.
Popup {
    id: root

    property string title
    property string message
    /// The message is a control of its own that runs messageTapped (tap, Enter, Space, press action).
    property bool messageTappable: false
    /// The width of the content box, or -1 to follow the content.
    property real preferredWidth: -1
    /// The widest the content box may be.
    property real maximumWidth: Math.max(100, windowWidth / 2)
    property bool barrierDismissible: true
    default property alias child: childHolder.data
    property alias belowMessage: belowHolder.data
    property alias actions: actionsFlow.data

    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 0
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 0

    signal messageTapped()

    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    closePolicy: barrierDismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    padding: 24
    font.family: AppStyle.fontFamily
    // Popups are not items: their own direction comes from the locale, their content's from mirroring.
    locale: Qt.locale(AppStyle.isArabicSelected ? "ar" : "en")
    contentWidth: Math.max(100, Math.min(preferredWidth > 0 ? preferredWidth : _private.naturalWidth, maximumWidth))
    contentHeight: Math.max(100, column.implicitHeight)
    onAboutToShow: focusReturn.record(column.Window.window)
    onClosed: focusReturn.giveBack()

    background: Rectangle {
        radius: 30
        color: "white"
    }

    contentItem: Item {
        LayoutMirroring.enabled: AppDirectionality.isRightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title.length > 0 ? root.title : root.message

        Column {
            id: column

            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Item {
                id: childHolder

                anchors.horizontalCenter: parent.horizontalCenter
                visible: children.length > 0
                width: childrenRect.width
                height: childrenRect.height
            }
            Label {
                id: titleLabel

                objectName: root.objectName + "Title"
                width: parent.width
                visible: root.title.length > 0
                text: StringExtensions.asReadingParagraph(root.title)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 16
                font.bold: true
                color: AppStyle.textColor
                Accessible.ignored: true
            }
            Flickable {
                id: messageArea

                width: parent.width
                visible: root.message.length > 0
                height: Math.min(messageLabel.implicitHeight, root.windowHeight / 2)
                contentHeight: messageLabel.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Label {
                    id: messageLabel

                    objectName: root.objectName + "Message"
                    width: messageArea.width
                    // An Arabic sentence that starts with a number or a name still ends with its full stop.
                    text: StringExtensions.asReadingParagraph(root.message)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    font.bold: true
                    color: AppStyle.textColor
                    activeFocusOnTab: root.messageTappable
                    Accessible.role: root.messageTappable ? Accessible.Button : Accessible.StaticText
                    Accessible.name: root.message
                    Accessible.ignored: !root.messageTappable
                    Accessible.onPressAction: root.messageTapped()
                    Keys.onReturnPressed: root.messageTapped()
                    Keys.onEnterPressed: root.messageTapped()
                    Keys.onSpacePressed: root.messageTapped()

                    TapHandler {
                        enabled: root.messageTappable
                        onTapped: root.messageTapped()
                    }
                }
            }
            Column {
                id: belowHolder

                width: parent.width
                visible: children.length > 0
                spacing: 10
            }
            Item {
                width: parent.width
                visible: actionsFlow.children.length > 0
                height: actionsFlow.implicitHeight

                Flow {
                    id: actionsFlow

                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, _private.actionsWidth)
                    spacing: 8
                }
            }
        }
    }

    FocusReturn {
        id: focusReturn
    }

    QtObject {
        id: _private

        // The actions' width side by side, so that a short row is centred and a long one wraps.
        readonly property real actionsWidth: {
            let total = 0;
            for (let i = 0; i < actionsFlow.children.length; ++i) {
                const action = actionsFlow.children[i];
                total += action.visible ? action.width + actionsFlow.spacing : 0;
            }
            return Math.max(0, total - actionsFlow.spacing);
        }
        // What the content would take on one line; the box is then held between its bounds.
        readonly property real naturalWidth: {
            let widest = Math.max(childHolder.width, actionsWidth, messageLabel.implicitWidth,
                                  titleLabel.visible ? titleLabel.implicitWidth : 0);
            for (let i = 0; i < belowHolder.children.length; ++i) {
                const below = belowHolder.children[i];
                widest = Math.max(widest, below.visible ? below.implicitWidth : 0);
            }
            return widest;
        }
    }
}
