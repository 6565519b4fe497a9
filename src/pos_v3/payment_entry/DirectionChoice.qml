pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VexaSell.Widgets
import VexaSell.PaymentEntry

/// The direction of the payment: received from the customer or paid out; a change reloads the invoices.
RowLayout {
    id: root

    required property PaymentEntryCubit cubit

    spacing: 12

    Repeater {
        model: ["receive", "pay"]
        delegate: AppRadioButton {
            id: direction

            required property string modelData

            objectName: "paymentEntryMode_" + modelData
            text: qsTr(modelData)
            font.family: AppStyle.fontFamily
            focusPolicy: Qt.StrongFocus
            checked: root.cubit.state.selectedModeKey === modelData
            Accessible.name: text
            Accessible.onPressAction: if (enabled) direction.choose()
            Keys.onReturnPressed: direction.choose()
            Keys.onEnterPressed: direction.choose()
            onClicked: direction.choose()

            function choose() {
                if (root.cubit.state.selectedModeKey !== direction.modelData)
                    root.cubit.chooseMode(direction.modelData);
                direction.checked = Qt.binding(() => root.cubit.state.selectedModeKey === direction.modelData);
            }
        }
    }
}
