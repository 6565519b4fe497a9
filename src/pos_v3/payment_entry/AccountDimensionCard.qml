import QtQuick
import QtQuick.Layouts
import VexaSell.PaymentEntry

/// The project and cost centre a deposit may name, each optional.
PaymentEntryCard {
    id: root

    required property PaymentEntryCubit cubit
    required property bool landscape

    title: qsTr("account_dimension")

    GridLayout {
        Layout.fillWidth: true
        columns: root.landscape ? 2 : 1
        columnSpacing: 12

        OptionalChoice {
            objectName: "paymentEntryProject"
            titleKey: "project"
            emptyKey: "no_projects_found"
            selectedTitle: root.cubit.state.selectedProjectTitle
            openSelector: landscape => root.cubit.openProjectSelector(landscape)
        }
        OptionalChoice {
            objectName: "paymentEntryCostCenter"
            titleKey: "cost_center"
            emptyKey: "no_cost_center_found"
            selectedTitle: root.cubit.state.selectedCostCenterTitle
            openSelector: landscape => root.cubit.openCostCenterSelector(landscape)
        }
    }
}
