import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import VexaSell.Widgets

/// The animated button of forms, driven by its RoundedLoadingButtonController: a tap squeezes it from its
/// full width into a circle with a white spinner; when the squeeze has finished it runs its action, once
/// (`triggered()`, or the controller's own action); success blooms into a circle of `successColor` with a
/// check, an error into one of `errorColor` with a cross.
///
///     RoundedLoadingButtonController { id: signIn }
///     RoundedLoadingButton { controller: signIn; text: qsTr("login"); onTriggered: cubit.submit() }
///     // the owner calls signIn.stop() when the action has ended
///
/// It shows its text, or its icon when `icon.source` is given (the text then only names it). It takes the
/// focus in the Tab order (framed while focused), its text names it for screen readers, and Space, Enter,
/// Return and the accessibility interface's press action tap it.
AbstractButton {
    id: root

    required property RoundedLoadingButtonController controller
    property color color: AppStyle.primaryColor
    property color errorColor: AppStyle.errorColor
    property color successColor: AppStyle.primaryColor
    property color disabledColor: AppStyle.greyColor
    property real elevation: 2
    /// The label shows (the standard form button hides it during its cycle).
    property bool labelVisible: true
    readonly property bool loading: controller.state === RoundedLoadingButtonController.Loading

    signal triggered()

    implicitWidth: 200
    implicitHeight: 46
    focusPolicy: Qt.TabFocus
    font.family: AppStyle.fontFamily
    font.pixelSize: 14
    font.bold: true
    icon.width: 22
    icon.height: 22
    Accessible.name: text
    Accessible.description: loading ? qsTr("loading") : ""
    // Qt hands the press action to a disabled item too.
    Accessible.onPressAction: if (root.enabled) root.controller.tap()
    Keys.onReturnPressed: root.controller.tap()
    Keys.onEnterPressed: root.controller.tap()
    onClicked: controller.tap()

    Connections {
        target: root.controller

        function onSqueezed() {
            root.triggered();
        }

        function onStateChanged() {
            const state = root.controller.state;
            if (state === RoundedLoadingButtonController.Success || state === RoundedLoadingButtonController.Error)
                bloom.restart();
        }

        function onResetRequested() {
            bloom.stop();
            result.size = 0;
        }
    }

    contentItem: Item {}

    background: Item {
        // The elevation's shadow: translucent copies of the body's shape below it, a darker one and a
        // wider, fainter one round it (a blurred layer would build its shader at run time).
        Rectangle {
            x: body.x - 1
            y: body.y + root.elevation - 0.5
            width: body.width + 2
            height: body.height + 1.5
            radius: body.radius + 1
            visible: root.elevation > 0 && body.visible
            color: "#14000000"
        }
        Rectangle {
            x: body.x
            y: body.y + root.elevation
            width: body.width
            height: body.height
            radius: body.radius
            visible: root.elevation > 0 && body.visible
            color: "#30000000"
        }
        Rectangle {
            id: body

            // 0 at the full width, 1 squeezed into a circle.
            property real squeeze: root.controller.state === RoundedLoadingButtonController.Idle ? 0 : 1

            anchors.centerIn: parent
            height: parent.height
            width: parent.width - (parent.width - parent.height) * squeeze
            radius: root.controller.state === RoundedLoadingButtonController.Idle ? 35 : height
            visible: root.controller.state === RoundedLoadingButtonController.Idle || root.loading
            color: root.enabled ? root.color : root.disabledColor
            border.width: root.visualFocus ? 3 : 0
            border.color: AppStyle.textColor

            Behavior on squeeze {
                NumberAnimation { duration: root.controller.squeezeDuration; easing.type: Easing.InOutCirc }
            }
            Behavior on radius {
                NumberAnimation { duration: root.controller.borderDuration }
            }

            Item {
                anchors.fill: parent
                opacity: root.loading ? 0 : 1
                visible: opacity > 0

                Behavior on opacity {
                    NumberAnimation { duration: 200 }
                }

                Label {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 16)
                    visible: root.labelVisible && root.icon.source.toString().length === 0
                    text: root.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: root.font
                    color: "white"
                    Accessible.ignored: true
                }
                TintedIcon {
                    anchors.centerIn: parent
                    visible: root.labelVisible && root.icon.source.toString().length > 0
                    size: root.icon.width
                    source: root.icon.source
                    color: "white"
                }
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: 24
                height: 24
                padding: 0
                running: root.loading
                opacity: root.loading ? 1 : 0
                Material.accent: "white"
                Accessible.ignored: true

                Behavior on opacity {
                    NumberAnimation { duration: 200 }
                }
            }
        }

        // The result: a circle growing to the button's height.
        Rectangle {
            id: result

            property real size: 0
            readonly property bool succeeded: root.controller.state === RoundedLoadingButtonController.Success

            anchors.centerIn: parent
            width: size
            height: size
            radius: size / 2
            visible: succeeded || root.controller.state === RoundedLoadingButtonController.Error
            color: succeeded ? root.successColor : root.errorColor

            TintedIcon {
                objectName: "loadingButtonResultIcon"
                anchors.centerIn: parent
                size: 22
                visible: result.size > 20
                source: result.succeeded ? "qrc:/assets/check.svg" : "qrc:/assets/cross.svg"
                color: "white"
            }
        }
    }

    NumberAnimation {
        id: bloom

        target: result
        property: "size"
        from: 0
        to: root.height
        duration: root.controller.completionDuration
        easing.type: Easing.OutElastic
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
