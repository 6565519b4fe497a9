import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Pos

/// The portrait sales screen's secondary actions in one floating button at the bottom end: it fans out a
/// column of labelled buttons over the dimmed screen (a tap there folds them back). The fan turns only
/// at rest, and its buttons take input only once fully open. A return has none.
Item {
    id: root

    required property SalesScreenController sales
    required property SalesCashierDialogs cashierDialogs
    readonly property SalesCashierSide side: root.sales.cashierSide
    /// 0 folded, 1 fanned out.
    property real progress: 0
    readonly property bool open: progress >= 1

    function toggle(): void {
        if (!geometry.canToggle(root.progress))
            return;
        fan.to = root.progress > 0 ? 0 : 1;
        fan.easing.bezierCurve = fan.to > 0 ? [0.4, 0.0, 0.2, 1.0, 1, 1] : [0.25, 0.46, 0.45, 0.94, 1, 1];
        fan.start();
    }
    function run(action): void {
        root.toggle();
        action();
    }

    objectName: "salesFloatingActions"
    visible: root.sales.showHold
    anchors.fill: parent

    ExpandableFabGeometry {
        id: geometry
    }
    NumberAnimation {
        id: fan

        target: root
        property: "progress"
        duration: geometry.duration
        easing.type: Easing.BezierSpline
    }

    Rectangle {
        objectName: "salesFloatingActionsOverlay"
        anchors.fill: parent
        color: "black"
        opacity: 0.5 * root.progress
        visible: root.progress > 0

        MouseArea {
            anchors.fill: parent
            enabled: root.progress > 0.5
            onClicked: root.toggle()
        }
    }

    ColumnLayout {
        id: actions

        readonly property point anchorPoint: geometry.anchor(0, 0, 0, 0)

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: anchorPoint.x
        anchors.bottomMargin: anchorPoint.y + geometry.openSize + 8
        spacing: geometry.distance - 40
        opacity: root.progress
        visible: root.progress > 0
        enabled: root.open

        Repeater {
            model: [
                { key: "preview_pick_slip", shown: root.side.showPickSlip, enabled: root.sales.lineCount > 0, action: () => root.cashierDialogs.openPickSlip() },
                { key: "pending_for_approval", shown: root.side.showApprovals, enabled: true, action: () => root.cashierDialogs.openApprovals() },
                { key: "all_held_transactions", shown: true, enabled: root.sales.holdingAllowed, action: () => root.sales.openHeldTransactions() }
            ]

            delegate: RowLayout {
                required property var modelData

                visible: modelData.shown
                Layout.alignment: Qt.AlignRight
                opacity: modelData.enabled ? 1 : 0.5
                enabled: modelData.enabled
                LayoutMirroring.enabled: AppDirectionality.isRightToLeft

                Label {
                    text: qsTr(parent.modelData.key)
                    padding: 6
                    background: Rectangle {
                        color: "white"
                        radius: 6
                    }
                    Accessible.ignored: true
                }
                RoundButton {
                    objectName: "floatingAction_" + parent.modelData.key
                    implicitWidth: geometry.closeSize
                    implicitHeight: geometry.closeSize
                    text: "\u2022"
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: qsTr(parent.modelData.key)
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Accessible.onPressAction: clicked()
                    onClicked: root.run(parent.modelData.action)
                }
            }
        }
    }

    RoundButton {
        objectName: "salesFloatingActionsButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: actions.anchorPoint.x
        anchors.bottomMargin: actions.anchorPoint.y
        implicitWidth: geometry.openSize
        implicitHeight: geometry.openSize
        highlighted: true
        text: root.progress > 0.5 ? "\u00d7" : "\u2261"
        rotation: 90 * root.progress
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.open ? qsTr("close") : qsTr("more_actions")
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Accessible.onPressAction: clicked()
        onClicked: root.toggle()
    }
}
