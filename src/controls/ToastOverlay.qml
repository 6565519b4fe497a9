import QtQuick
import QtQuick.Controls
import VexaSell.Core
import VexaSell.Widgets

/// The layer of the notices of Toasts, above every screen of the root window (so they survive a change
/// of screen): a text toast low on the screen, a coloured banner near the top and a titled notification
/// at the top over a blurred `backdrop`. Each appears and goes with a 256-millisecond animation, and screen
/// readers announce it when it appears (a notification named by its text). A tap closes a banner; a swipe
/// sideways or upwards closes a notification. The layer itself takes no input. A toast or banner stands
/// clear of the control that takes the keys, so the cashier still sees what is typed or chosen.
Item {
    id: root

    /// What the notification blurs behind it (the screens).
    property Item backdrop
    /// The mask of the layer and of its window-wide holders, so that only a notice lies under the pointer:
    /// else the layer is the top item everywhere, and under a modal dialog the overlay drops every wheel
    /// turn, the dialog's own included, as meant for an item the dialog blocks.
    readonly property QtObject passThrough: QtObject {
        function contains(point: point): bool {
            return false;
        }
    }

    /// Where the control that takes the keys lies in the layer.
    readonly property rect focusRect: {
        const control = Window.activeFocusItem;
        return control ? control.mapToItem(root, 0, 0, control.width, control.height) : Qt.rect(0, 0, 0, 0);
    }

    containmentMask: passThrough
    LayoutMirroring.enabled: AppDirectionality.isRightToLeft
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: Toasts

        delegate: Item {
            id: notice

            required property int noticeId
            required property int form
            required property string title
            required property string message
            required property int topMargin
            required property color color
            required property url iconSource
            required property bool leaving

            anchors.fill: parent
            containmentMask: root.passThrough
            opacity: 0
            Component.onCompleted: opacity = Qt.binding(() => leaving ? 0 : 1)

            Behavior on opacity {
                NumberAnimation { duration: 256; easing.type: Easing.OutCubic }
            }

            Loader {
                anchors.fill: parent
                containmentMask: root.passThrough
                sourceComponent: notice.form === Toasts.Banner ? banner
                               : notice.form === Toasts.Snackbar ? snackbar : textToast
            }

            Component {
                id: textToast

                Item {
                    containmentMask: root.passThrough

                    // The message's width on one line, measured apart: the shown label's own implicit
                    // width follows the width it wraps to, which would loop.
                    Text {
                        id: measure

                        visible: false
                        text: notice.message
                        textFormat: Text.PlainText
                        font: textLabel.font
                    }
                    Rectangle {
                        objectName: "textToast"
                        // Four fifths of the way from the centre to the bottom edge.
                        y: Toasts.clearOf(Qt.rect(x, parent.height * 0.9 - height / 2, width, height), root.focusRect, parent.height)
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(Math.ceil(measure.implicitWidth) + 32, parent.width - 48)
                        height: textLabel.implicitHeight + 16
                        radius: 8
                        color: "#CC000000"
                        Accessible.role: Accessible.Notification
                        Accessible.name: notice.message

                        Label {
                            id: textLabel

                            anchors.centerIn: parent
                            width: parent.width - 32
                            text: notice.message
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            font.family: AppStyle.fontFamily
                            font.pixelSize: 14
                            color: "white"
                            Accessible.ignored: true
                        }
                    }
                }
            }

            Component {
                id: banner

                Item {
                    id: bannerArea

                    readonly property real sideMargin: Toasts.bannerSideMargin(width, height)

                    containmentMask: root.passThrough

                    Rectangle {
                        objectName: "bannerToast"
                        x: bannerArea.sideMargin
                        y: Toasts.clearOf(Qt.rect(x, notice.topMargin, width, height), root.focusRect, bannerArea.height)
                           - (notice.leaving ? 8 : 0)
                        width: bannerArea.width - 2 * bannerArea.sideMargin
                        height: tile.height
                        radius: 30
                        color: ColorContrast.readableAgainst(notice.color, "white")
                        Accessible.role: Accessible.Notification
                        Accessible.name: notice.message

                        Behavior on y {
                            NumberAnimation { duration: 256 }
                        }

                        CustomListTile {
                            id: tile

                            width: parent.width
                            dense: true
                            leading: Image {
                                width: 24
                                height: 24
                                sourceSize: Qt.size(24, 24)
                                source: notice.iconSource
                                Accessible.ignored: true
                            }
                            // Sized by the banner, not by its text, which shrinks to fit.
                            titleItem: Item {
                                implicitHeight: bannerMessage.height

                                Label {
                                    id: bannerMessage

                                    objectName: "bannerMessage"
                                    width: parent.width
                                    height: Math.min(implicitHeight, 3 * 16)
                                    text: notice.message
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                    fontSizeMode: Text.Fit
                                    minimumPixelSize: 10
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font.family: AppStyle.fontFamily
                                    font.pixelSize: 12
                                    font.bold: true
                                    color: "white"
                                    Accessible.ignored: true
                                }
                            }
                            Accessible.ignored: true
                        }
                        TapHandler {
                            onTapped: Toasts.dismiss(notice.noticeId)
                        }
                    }
                }
            }

            Component {
                id: snackbar

                Item {
                    containmentMask: root.passThrough

                    Item {
                        id: panel

                        objectName: "snackbarToast"
                        x: 4
                        y: 8
                        width: parent.width - 8
                        height: snackbarContent.implicitHeight + 24
                        Accessible.role: Accessible.Notification
                        Accessible.name: notice.title + ", " + notice.message

                        // Frosted: the screens behind, blurred, under a translucent white face.
                        Loader {
                            anchors.fill: parent
                            source: root.backdrop !== null ? "FrostedBackdrop.qml" : ""
                            onLoaded: {
                                item.backdrop = Qt.binding(() => root.backdrop);
                                item.area = Qt.binding(() => Qt.rect(panel.x, panel.y, panel.width, panel.height));
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: "#B3FFFFFF"
                            border.width: 1
                            border.color: "#66FFFFFF"
                        }
                        Column {
                            id: snackbarContent

                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.margins: 16
                            spacing: 4

                            Label {
                                width: parent.width
                                text: notice.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                font.family: AppStyle.fontFamily
                                font.pixelSize: 16
                                font.bold: true
                                color: AppStyle.textColor
                                Accessible.ignored: true
                            }
                            Label {
                                width: parent.width
                                text: notice.message
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                font.family: AppStyle.fontFamily
                                color: AppStyle.textColor
                                Accessible.ignored: true
                            }
                        }

                        DragHandler {
                            id: swipe

                            target: panel
                            yAxis.maximum: 8
                            onActiveChanged: {
                                if (active)
                                    return;
                                if (Math.abs(panel.x - 4) > panel.width / 4 || panel.y < -panel.height / 4) {
                                    Toasts.dismiss(notice.noticeId);
                                } else {
                                    panel.x = 4;
                                    panel.y = 8;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
