import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Core
import VexaSell.Widgets
import VexaSell.Home

/// The contact form: the message type (chosen in the item selector), a title and eight lines of details,
/// each required, and "submit", grey until all three are given. A sent message thanks the user and
/// closes the screen; a failure shows the error dialog and keeps the input.
AppDirectionalScaffold {
    id: root

    readonly property ContactUsCubit cubit: form.cubit

    objectName: "contactUsScreen"
    title: qsTr("contact_us")
    backgroundColor: "white"

    appBar: CustomAppBar {
        title: root.title
    }

    ContactUsForm {
        id: form

        onCloseRequested: Navigation.goBack(undefined)
    }

    Flickable {
        id: flickable

        anchors.fill: parent
        contentHeight: fields.implicitHeight + 60
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: fields

            x: 30
            y: 30
            width: flickable.width - 60
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                CustomListTile {
                    id: typeRow

                    readonly property bool chosen: root.cubit.selectedTypeIndex >= 0

                    objectName: "contactType"
                    Layout.fillWidth: true
                    startPadding: 0
                    endPadding: 0
                    tappable: true
                    titleItem: Label {
                        text: typeRow.chosen ? root.cubit.state.selectedTypeTitle : qsTr("complaint_type") + " *"
                        textFormat: Text.PlainText
                        font.bold: typeRow.chosen
                        color: typeRow.chosen ? AppStyle.textColor : AppStyle.greyColor
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    trailing: Label {
                        text: "⌄"
                        font.pixelSize: 28
                        color: AppStyle.accentTextColor
                        Accessible.ignored: true
                    }
                    onClicked: {
                        Popups.showItemSelector(root, root.cubit.typeTitles, root.cubit.selectedTypeIndex, title => {
                            if (title !== undefined)
                                root.cubit.selectTypeTitle(title);
                            typeRow.forceActiveFocus();
                        });
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: AppStyle.dividerColor
                }
            }
            PrimaryTextFormField {
                id: titleField

                objectName: "contactTitle"
                Layout.fillWidth: true
                hint: qsTr("enter_request_title")
                isMandatory: true
                nextField: detailsField
                onTextChanged: root.cubit.setTitle(text)
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10

                Label {
                    Layout.fillWidth: true
                    text: qsTr("enter_request_details") + " *"
                    font.bold: true
                    horizontalAlignment: Text.AlignLeft
                    Accessible.ignored: true
                }
                TextArea {
                    id: detailsField

                    objectName: "contactDetails"
                    Layout.fillWidth: true
                    // Eight lines, empty or full.
                    Layout.preferredHeight: 8 * fontMetrics.lineSpacing + topPadding + bottomPadding
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    horizontalAlignment: TextEdit.AlignLeft
                    Accessible.name: qsTr("enter_request_details")
                    // Tab leaves the details, as in every other field.
                    Keys.onTabPressed: detailsField.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: detailsField.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    onTextChanged: root.cubit.setDescription(text)

                    FontMetrics {
                        id: fontMetrics

                        font: detailsField.font
                    }
                }
            }
        }
    }

    bottomNavigationBar: Item {
        implicitHeight: sendButton.implicitHeight + 60

        AppRoundedLoadingButton {
            id: sendButton

            objectName: "contactSubmit"
            anchors.fill: parent
            anchors.margins: 30
            controller: form.sendButton
            label: qsTr("submit")
            isUpperCase: true
            isEnabled: root.cubit.state.isEnabled
            onDisabledPressed: Toasts.showToast(qsTr("enter_required_fields"))
        }
    }
}
