import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Shifts

/// The close-shift screen: every payment method of the shift with its counted amount (a "*" while it
/// is still to be settled), the shift's totals and the close button. It closes with true once the
/// shift was closed; going back closes it without a result.
AppDirectionalScaffold {
    id: root

    required property CloseShiftCubit cubit
    required property CloseShiftScreenDialogs dialogs
    /// Its action closes the shift: a success mark once closed, a failure mark when not.
    required property RoundedLoadingButtonController closeButton
    readonly property var shiftState: cubit.state

    objectName: "closeShiftScreen"
    title: qsTr("closing_shift")

    Component.onCompleted: cubit.start()

    function openAmounts(methodId: string) {
        Navigation.normalNavigate(Qt.resolvedUrl("POSCloseShiftAmountsScreen.qml"), {
            cubit: root.cubit,
            methodId: methodId
        }, null);
    }

    Connections {
        target: root.cubit

        function onLeaveRequested() {
            Navigation.goBack(true);
        }
    }

    Connections {
        target: root.dialogs

        function onWarningRequested(message: string) {
            warningPopup.message = message;
            warningPopup.open();
        }
    }

    appBar: CustomAppBar {
        title: root.title
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        contentHeight: content.implicitHeight + 48 + 80
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content

            x: (flickable.width - width) / 2
            y: 24
            width: Math.min(flickable.width - 48, 720)
            spacing: 16

            CustomLoadingIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: !root.shiftState.showsAmounts && root.shiftState.isLoading
            }
            Label {
                objectName: "closeShiftError"
                Layout.fillWidth: true
                visible: !root.shiftState.isInitialized && !root.shiftState.isLoading && root.shiftState.errorText.length > 0
                text: root.shiftState.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: AppStyle.errorColor
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }

            GroupBox {
                objectName: "shiftInfo"
                Layout.fillWidth: true
                visible: root.shiftState.showsAmounts

                GridLayout {
                    anchors.fill: parent
                    columns: 2

                    Label {
                        text: qsTr("open_shift_date")
                        color: AppStyle.dimmedTextColor
                    }
                    Label {
                        text: qsTr("close_shift_date")
                        color: AppStyle.dimmedTextColor
                    }
                    Label {
                        objectName: "openShiftDate"
                        text: root.shiftState.openShiftDate
                        horizontalAlignment: Text.AlignLeft
                    }
                    Label {
                        objectName: "closeShiftDate"
                        text: Qt.formatDate(new Date(), "yyyy-MM-dd")
                        horizontalAlignment: Text.AlignLeft
                    }
                    Label {
                        Layout.columnSpan: 2
                        text: qsTr("shift_id")
                        color: AppStyle.dimmedTextColor
                    }
                    AppFlatButton {
                        objectName: "shiftIdCopy"
                        Layout.columnSpan: 2
                        text: root.shiftState.shiftId
                        onClicked: ClipboardHelper.copyToClipboard(root.shiftState.shiftId)
                    }
                }
            }

            GroupBox {
                objectName: "shiftAmountsCard"
                Layout.fillWidth: true
                visible: root.shiftState.showsAmounts

                ColumnLayout {
                    anchors.fill: parent

                    Repeater {
                        model: root.shiftState.amounts

                        delegate: CustomListTile {
                            id: methodRow

                            required property var modelData

                            objectName: "shiftAmount_" + modelData.id
                            Layout.fillWidth: true
                            title: modelData.title
                            subtitle: modelData.closingAmount + " " + root.shiftState.currency
                            tappable: true
                            onClicked: root.openAmounts(modelData.id)
                            trailing: Row {
                                spacing: 6

                                Label {
                                    objectName: "mandatoryMark_" + methodRow.modelData.id
                                    visible: methodRow.modelData.isMandatory
                                    text: "*"
                                    color: AppStyle.errorColor
                                    Accessible.ignored: true
                                }
                                TintedIcon {
                                    objectName: "shiftAmountChevron_" + methodRow.modelData.id
                                    anchors.verticalCenter: parent.verticalCenter
                                    source: "qrc:/assets/right-arrow.svg"
                                    mirror: AppDirectionality.isRightToLeft
                                    size: 18
                                    color: AppStyle.textColor
                                }
                            }
                        }
                    }
                }
            }

            GroupBox {
                objectName: "shiftTotalsCard"
                Layout.fillWidth: true
                visible: root.shiftState.showsAmounts

                ColumnLayout {
                    anchors.fill: parent

                    POSAmountWidget {
                        objectName: "grandTotal"
                        Layout.fillWidth: true
                        title: qsTr("grand_total")
                        currencyText: root.shiftState.currency
                        text: root.shiftState.totalClosingAmount
                        readOnly: true
                    }
                    POSAmountWidget {
                        objectName: "expectedGrandTotal"
                        Layout.fillWidth: true
                        title: qsTr("expected_grand_total")
                        currencyText: root.shiftState.currency
                        text: root.shiftState.expectedTotalClosingAmount
                        readOnly: true
                    }
                    POSAmountWidget {
                        objectName: "totalSoldItems"
                        Layout.fillWidth: true
                        title: qsTr("total_sold_items")
                        text: Math.round(root.shiftState.totalSoldItems).toString()
                        readOnly: true
                    }
                }
            }
        }
    }

    bottomNavigationBar: Pane {
        visible: root.shiftState.isInitialized

        AppRoundedLoadingButton {
            objectName: "closeShiftButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: ContextExtensions.isLandscape || root.width > 650 ? root.width * 0.3 : parent.width
            controller: root.closeButton
            label: qsTr("close_shift")
        }
    }

    // The server's warning after a close: only its "ok" closes it, and then the screen.
    AppPopup {
        id: warningPopup

        objectName: "closeShiftWarning"
        barrierDismissible: false
        onOpened: warningOk.forceActiveFocus(Qt.TabFocusReason)

        WarningAnimation {}

        actions: [
            AppButton2 {
                id: warningOk

                objectName: "closeShiftWarningOk"
                shape: AppButton2.Loading
                color: AppStyle.primaryColor
                text: qsTr("ok")
                onClicked: {
                    warningPopup.close();
                    Navigation.goBack(true);
                }
            }
        ]
    }
}
