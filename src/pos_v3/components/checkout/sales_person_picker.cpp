/*
 * Shows QML the sales persons that the sales controller holds and keeps no copy of them: each
 * getter reads the controller afresh. The constructor turns three of its signals into the one
 * `changed` that makes bindings read again, and choosing or clearing goes straight back to the
 * controller.
 */
#include "sales_person_picker.h"

#include "pos_v3/transactions/sales_transaction_controller.h"

SalesPersonPicker::SalesPersonPicker(SalesTransactionController &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    connect(&controller.salesPersons, &ObservableBase::changed, this, &SalesPersonPicker::changed);
    connect(&controller.salesPersonText, &ObservableBase::changed, this, &SalesPersonPicker::changed);
    connect(&controller, &SalesTransactionController::stateChanged, this, &SalesPersonPicker::changed);
}

QStringList SalesPersonPicker::names() const
{
    QStringList names;
    for (const TitledItem &person : m_controller.salesPersons.value()) {
        names << person.title;
    }
    return names;
}

QString SalesPersonPicker::selectedName() const
{
    const auto selected = m_controller.selectedSalesPerson();
    return selected ? selected->title : QString();
}

bool SalesPersonPicker::hasSelection() const
{
    return m_controller.selectedSalesPerson().has_value();
}

void SalesPersonPicker::choose(const QString &name)
{
    if (!name.isEmpty()) {
        m_controller.selectSalesPerson(name);
        // Emitted here too, so that bindings read the choice again even when none of the three
        // connected signals fires.
        Q_EMIT changed();
    }
}

void SalesPersonPicker::clear()
{
    m_controller.clearSelectedSalesPerson();
    Q_EMIT changed();
}
