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
            options: root.cubit.projects
            selectedId: root.cubit.state.selectedProjectId
            onChosen: id => root.cubit.chooseProject(id)
        }
        OptionalChoice {
            objectName: "paymentEntryCostCenter"
            titleKey: "cost_center"
            emptyKey: "no_cost_center_found"
            options: root.cubit.costCenters
            selectedId: root.cubit.state.selectedCostCenterId
            onChosen: id => root.cubit.chooseCostCenter(id)
        }
    }
}
