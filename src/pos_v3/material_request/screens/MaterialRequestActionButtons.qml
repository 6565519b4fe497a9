import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.MaterialRequest

/// The actions of the opened request, centred in one row that scrolls sideways: validate, cancel (after
/// a confirmation), submit the transfer (outward), end the transit (inward) and the pick-slip preview.
/// Which show, take presses, load or dim is the holder's `actions`.
Flickable {
    id: root

    required property MaterialRequestListPage page
    readonly property GetMaterialRequestsCubit requests: page.requests
    readonly property var actions: requests.actions

    signal pickSlipRequested()

    objectName: "materialRequestActions"
    implicitHeight: row.implicitHeight
    contentWidth: Math.max(width, row.implicitWidth)
    flickableDirection: Flickable.HorizontalFlick
    clip: true

    RowLayout {
        id: row

        x: Math.max(0, (root.width - implicitWidth) / 2)
        spacing: 8

        MaterialRequestButton {
            objectName: "materialRequestValidate"
            visible: root.actions.validateVisible
            enabled: root.actions.validateEnabled
            isLoading: root.actions.validateLoading
            text: qsTr("validate")
            onClicked: root.requests.validate()
        }
        WidgetDisabler {
            visible: root.actions.cancelVisible
            disabled: root.actions.cancelDimmed && !root.actions.cancelLoading

            MaterialRequestButton {
                objectName: "materialRequestCancel"
                isLoading: root.actions.cancelLoading
                color: AppStyle.primaryColor
                text: qsTr("cancel")
                onClicked: root.requests.stopOpenedRequest()
            }
        }
        MaterialRequestButton {
            objectName: "materialRequestSubmit"
            visible: root.actions.submitVisible
            enabled: root.actions.submitEnabled
            isLoading: root.actions.submitLoading
            text: qsTr("submit")
            onClicked: root.requests.submitTransfer()
        }
        WidgetDisabler {
            visible: root.actions.endVisible
            disabled: root.actions.endDimmed && !root.actions.endLoading

            MaterialRequestButton {
                objectName: "materialRequestEndTransit"
                enabled: root.actions.endEnabled
                isLoading: root.actions.endLoading
                text: qsTr("end_transit")
                onClicked: root.requests.endTransit()
            }
        }
        MaterialRequestButton {
            objectName: "materialRequestPickSlip"
            visible: root.actions.previewVisible
            color: AppStyle.greyColor
            text: qsTr("preview_pick_slip")
            onClicked: root.pickSlipRequested()
        }
    }
}
