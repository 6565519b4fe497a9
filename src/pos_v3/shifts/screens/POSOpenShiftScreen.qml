import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.Shifts

/// The open-shift screen: the POS profile to open a shift for, its opening cash and the start button.
/// A started shift closes the screen with the profile's id; going back closes it without a shift.
AppDirectionalScaffold {
    id: root

    required property OpenShiftCubit cubit
    readonly property var shiftState: cubit.state
    /// The amount fields are made again only when another profile is chosen, so typing keeps them.
    readonly property string selectedProfileId: shiftState.selectedProfileId

    objectName: "openShiftScreen"
    title: qsTr("opening_shift")

    Component.onCompleted: cubit.loadProfiles()
    onSelectedProfileIdChanged: amountRows.model = shiftState.openingAmounts

    Connections {
        target: root.cubit

        function onShiftOpened(profileId: string) {
            Navigation.goBack(profileId);
        }
    }

    appBar: CustomAppBar {
        title: root.title

        // The list again, loaded or not (pulling the page down does the same).
        AppBarButton {
            objectName: "openShiftRefresh"
            text: qsTr("refresh")
            icon.source: "qrc:/assets/refresh.svg"
            enabled: !root.shiftState.isLoading
            onClicked: root.cubit.loadProfiles()
        }
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        contentHeight: content.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: {
            if (contentY < -80 && !root.shiftState.isLoading)
                root.cubit.loadProfiles();
        }

        ColumnLayout {
            id: content

            x: (flickable.width - width) / 2
            y: 24
            width: Math.min(flickable.width - 48, 720)
            spacing: 16

            CustomLoadingIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: !root.shiftState.hasProfiles && root.shiftState.isLoading
            }
            Label {
                objectName: "openShiftError"
                Layout.fillWidth: true
                visible: !root.shiftState.hasProfiles && !root.shiftState.isLoading && root.shiftState.errorText.length > 0
                text: root.shiftState.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: AppStyle.errorColor
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }
            AppFlatButton {
                objectName: "openShiftRetry"
                Layout.alignment: Qt.AlignHCenter
                visible: !root.shiftState.hasProfiles && !root.shiftState.isLoading
                text: qsTr("refresh")
                onClicked: root.cubit.loadProfiles()
            }

            GroupBox {
                objectName: "profile_card"
                Layout.fillWidth: true
                visible: root.shiftState.hasProfiles
                title: qsTr("choose_profile")

                ColumnLayout {
                    anchors.fill: parent

                    Label {
                        text: qsTr("pos_profile") + " *"
                        color: AppStyle.dimmedTextColor
                        Accessible.ignored: true
                    }
                    Label {
                        objectName: "noPosProfiles"
                        Layout.fillWidth: true
                        visible: root.shiftState.profiles.length === 0
                        text: qsTr("no_pos_profiles")
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Repeater {
                        model: root.shiftState.profiles

                        delegate: AppRadioButton {
                            id: profileChoice

                            required property var modelData

                            objectName: "profile_" + modelData.id
                            // As wide as its title, so that in Arabic the title stays beside its mark.
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                            text: modelData.title
                            // Choosing the chosen profile again clears the choice.
                            checked: root.selectedProfileId === modelData.id
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: text
                            Accessible.onPressAction: if (enabled) profileChoice.clicked()
                            Keys.onReturnPressed: profileChoice.clicked()
                            Keys.onEnterPressed: profileChoice.clicked()
                            onClicked: {
                                root.cubit.selectProfile(root.selectedProfileId === modelData.id ? "" : modelData.id);
                                checked = Qt.binding(() => root.selectedProfileId === profileChoice.modelData.id);
                            }
                        }
                    }
                }
            }

            GroupBox {
                objectName: "openingAmountCard"
                Layout.fillWidth: true
                visible: root.shiftState.hasProfiles && root.shiftState.showsOpeningAmounts
                title: qsTr("opening_amount")
                // Enter in an amount starts the shift, as the start button does.
                Keys.onReturnPressed: if (startButton.enabled) startButton.clicked()
                Keys.onEnterPressed: if (startButton.enabled) startButton.clicked()

                ColumnLayout {
                    anchors.fill: parent

                    Repeater {
                        id: amountRows

                        delegate: POSAmountWidget {
                            required property var modelData

                            objectName: "openingAmount_" + modelData.id
                            Layout.fillWidth: true
                            title: modelData.title
                            text: modelData.amount
                            readOnly: modelData.isReadOnly
                            // An emptied amount cannot open a shift.
                            nullValue: -Infinity
                            emptyMessage: qsTr("opening_amount_required")
                            onEdited: value => root.cubit.enterOpeningAmount(modelData.id, value)
                        }
                    }
                }
            }
            Label {
                objectName: "openShiftLoadingText"
                Layout.fillWidth: true
                visible: root.shiftState.hasProfiles && root.shiftState.loadingText.length > 0
                text: root.shiftState.loadingText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Notification
                Accessible.name: text
            }

            Item {
                Layout.alignment: Qt.AlignHCenter
                visible: root.shiftState.hasProfiles && root.selectedProfileId.length > 0
                implicitWidth: startButton.implicitWidth
                implicitHeight: startButton.implicitHeight

                ShiftActionButton {
                    id: startButton

                    objectName: "start_shift_button"
                    anchors.fill: parent
                    screenWidth: root.width
                    text: qsTr("start_shift")
                    busy: root.shiftState.isLoading
                    opacity: root.shiftState.isDownloading ? 0 : 1
                    onClicked: root.cubit.start()
                }
                ProgressBar {
                    objectName: "browserDownloadProgress"
                    anchors.centerIn: parent
                    width: parent.width
                    visible: root.shiftState.isDownloading
                    value: root.shiftState.downloadProgress
                    Accessible.name: qsTr("start_shift")
                }
            }
        }
    }
}
