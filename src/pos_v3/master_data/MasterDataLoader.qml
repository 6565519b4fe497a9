import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import VexaSell.Widgets
import VexaSell.App

/// The master-data download of one POS profile: each step with its state and progress, "cancel" while
/// it runs when the opener allows it, and "ok" once it has ended. The opener makes the controller and
/// starts its run; leaving the screen closes the controller.
AppDirectionalScaffold {
    id: root

    required property MasterDataCubit controller
    property bool canCancel: false

    objectName: "masterDataLoader"

    appBar: CustomAppBar {
        title: qsTr("master_data")
        hasBackButton: false
    }

    Component.onDestruction: {
        if (root.controller)
            root.controller.close();
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 60
        clip: true

        ColumnLayout {
            id: content

            anchors {
                left: parent.left
                right: parent.right
                top: parent.top
                margins: 30
            }
            spacing: 0

            Repeater {
                model: root.controller.steps

                delegate: Item {
                    id: band

                    required property var modelData
                    required property int index
                    readonly property string stateName: modelData.stateName
                    readonly property bool started: stateName !== "StepState.NotStarted"

                    objectName: "masterDataStep_" + index
                    Layout.fillWidth: true
                    implicitHeight: started ? details.implicitHeight : 30

                    ColumnLayout {
                        id: details

                        anchors {
                            left: parent.left
                            right: parent.right
                            top: parent.top
                        }
                        visible: band.started
                        spacing: 2

                        RowLayout {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 30

                            Label {
                                Layout.fillWidth: true
                                text: band.modelData.title
                                color: AppStyle.textColor
                                elide: Text.ElideRight
                            }
                            Loader {
                                objectName: "masterDataStepMark_" + band.index
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 20
                                sourceComponent: band.stateName === "StepState.InProgress"
                                                 ? (band.modelData.updatesProgress && band.modelData.progress !== 0
                                                    ? progressMark : busyMark)
                                                 : checkMark
                            }
                        }
                        Label {
                            objectName: "masterDataStepError_" + band.index
                            Layout.fillWidth: true
                            text: band.modelData.error
                            color: AppStyle.errorColor
                            wrapMode: Text.Wrap
                        }
                    }

                    Component {
                        id: busyMark

                        BusyIndicator {
                            objectName: "masterDataStepBusy_" + band.index
                            padding: 0
                            running: true
                        }
                    }
                    Component {
                        id: progressMark

                        Shape {
                            id: ring

                            property real value: band.modelData.progress

                            objectName: "masterDataStepProgress_" + band.index

                            NumberAnimation on value {
                                from: band.modelData.prevProgress
                                to: band.modelData.progress
                                duration: 500
                            }

                            ShapePath {
                                strokeColor: AppStyle.dividerColor
                                strokeWidth: 3
                                fillColor: "transparent"
                                PathAngleArc {
                                    centerX: 10
                                    centerY: 10
                                    radiusX: 8.5
                                    radiusY: 8.5
                                    startAngle: 0
                                    sweepAngle: 360
                                }
                            }
                            ShapePath {
                                strokeColor: AppStyle.primaryColor
                                strokeWidth: 3
                                fillColor: "transparent"
                                capStyle: ShapePath.RoundCap
                                PathAngleArc {
                                    centerX: 10
                                    centerY: 10
                                    radiusX: 8.5
                                    radiusY: 8.5
                                    startAngle: -90
                                    sweepAngle: 360 * ring.value
                                }
                            }
                        }
                    }
                    Component {
                        id: checkMark

                        Image {
                            objectName: "masterDataStepCheck_" + band.index
                            sourceSize: Qt.size(20, 20)
                            Accessible.role: Accessible.Graphic
                            Accessible.name: band.stateName === "StepState.Completed" ? qsTr("done")
                                           : band.stateName === "StepState.Failed" ? qsTr("step_failed")
                                           : qsTr("step_cancelled")
                            source: band.stateName === "StepState.Completed" ? "qrc:/assets/checkbox_true_on.svg"
                                  : band.stateName === "StepState.Failed" ? "qrc:/assets/checkbox_false_on.svg"
                                  : "qrc:/assets/checkbox_false_off.svg"
                        }
                    }
                }
            }

            AppButton2 {
                objectName: "masterDataCancelButton"
                visible: root.canCancel && !root.controller.canDismiss
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                text: qsTr("cancel")
                onClicked: root.controller.requestCancellation()
            }
            AppButton2 {
                objectName: "master_data_loader_ok_button"
                visible: root.controller.canDismiss
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                text: qsTr("ok")
                color: AppStyle.successColor
                // Enter or Space ends the screen once the run has ended, without a pointer.
                onVisibleChanged: {
                    if (visible)
                        forceActiveFocus(Qt.OtherFocusReason);
                }
                onClicked: Navigation.goBack(undefined)
            }
        }
    }
}
