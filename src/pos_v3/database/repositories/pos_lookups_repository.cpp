/*
 * Copies lookup lists between the callers' objects and their database tables, with one DAO per
 * list. A save turns titled items into rows with rowsOf, or takes entities built by the caller,
 * and hands the whole list to the DAO in one saveData call. A list read fetches the rows and maps
 * them back one by one, through titledItemsOf where id and title are enough. The methods are
 * coroutines but await nothing, so the database work is done on the calling thread before the task
 * is handed back.
 */
#include "pos_lookups_repository.h"

#include "../daos/pos_lookup_dao.h"
#include "../daos/pos_profile_customer_group_dao.h"

namespace
{
// Callers must name Entity, as it cannot be deduced from the arguments. Order and duplicates pass
// through unchanged, and an empty list still reaches saveData as an empty vector.
template<typename Entity>
std::vector<Entity> rowsOf(const QList<TitledItem> &items)
{
    std::vector<Entity> rows;
    rows.reserve(items.size());
    for (const TitledItem &item : items) {
        rows.push_back(Entity::of(item));
    }
    return rows;
}

// Here Entity is deduced from the rows. The result holds its own items, so a caller may pass the
// temporary vector that getAll returns.
template<typename Entity>
QList<TitledItem> titledItemsOf(const std::vector<Entity> &rows)
{
    QList<TitledItem> items;
    for (const Entity &row : rows) {
        items.append(row.toTitledItem());
    }
    return items;
}
} // namespace

POSLookupsRepository::POSLookupsRepository(std::shared_ptr<POSDatabase> database)
    : m_database(std::move(database))
{
}

QCoro::Task<> POSLookupsRepository::saveTerritories(QList<TitledItem> territories)
{
    m_database->dao<POSTerritoryDAO>().saveData(rowsOf<POSTerritoryEntity>(territories));
    co_return;
}

QCoro::Task<> POSLookupsRepository::saveCustomerTypes(QList<TitledItem> types)
{
    m_database->dao<POSCustomerTypeDAO>().saveData(rowsOf<POSCustomerTypeEntity>(types));
    co_return;
}

QCoro::Task<> POSLookupsRepository::saveCustomerGroups(QList<TitledItem> groups)
{
    m_database->dao<POSCustomerGroupDAO>().saveData(rowsOf<POSCustomerGroupEntity>(groups));
    co_return;
}

QCoro::Task<> POSLookupsRepository::saveItemGroups(QList<TitledItem> groups)
{
    m_database->dao<POSItemGroupDAO>().saveData(rowsOf<POSItemGroupEntity>(groups));
    co_return;
}

QCoro::Task<> POSLookupsRepository::saveCountries(std::vector<POSCountryEntity> countries)
{
    // The caller has already built the entities, so they go to the DAO without a conversion.
    m_database->dao<POSCountryDAO>().saveData(countries);
    co_return;
}

QCoro::Task<> POSLookupsRepository::saveActiveIngredients(std::vector<POSDrugActiveIngredientEntity> ingredients)
{
    m_database->dao<POSDrugActiveIngredientDAO>().saveData(ingredients);
    co_return;
}

QCoro::Task<> POSLookupsRepository::saveUOM(std::vector<UOMEntity> units)
{
    m_database->dao<UnitOfMeasurementDAO>().saveData(units);
    co_return;
}

QCoro::Task<QList<Country>> POSLookupsRepository::getCountries()
{
    QList<Country> countries;
    for (const auto &row : m_database->dao<POSCountryDAO>().getAll()) {
        countries.append(row.toDomainModel());
    }
    co_return countries;
}

QCoro::Task<QList<TitledItem>> POSLookupsRepository::getTerritories()
{
    co_return titledItemsOf(m_database->dao<POSTerritoryDAO>().getAll());
}

QCoro::Task<QList<TitledItem>> POSLookupsRepository::getCustomerTypes()
{
    co_return titledItemsOf(m_database->dao<POSCustomerTypeDAO>().getAll());
}

QCoro::Task<QList<TitledItem>> POSLookupsRepository::getAddressTypes()
{
    // Address types are only read through this class; it has no matching save.
    co_return titledItemsOf(m_database->dao<AddressTypeDAO>().getAll());
}

QCoro::Task<QList<TitledItem>> POSLookupsRepository::getItemGroups()
{
    co_return titledItemsOf(m_database->dao<POSItemGroupDAO>().getAll());
}

QCoro::Task<QList<ActiveIngredient>> POSLookupsRepository::getActiveIngredients()
{
    QList<ActiveIngredient> ingredients;
    // Ingredients have a domain type of their own, so they are mapped here instead of through
    // titledItemsOf.
    for (const auto &row : m_database->dao<POSDrugActiveIngredientDAO>().getAll()) {
        ingredients.append(row.toActiveIngredient());
    }
    co_return ingredients;
}

QCoro::Task<QList<TitledItem>> POSLookupsRepository::getPOSProfileCustomerGroups(QString posProfileId)
{
    co_return titledItemsOf(m_database->dao<POSProfileCustomerGroupDAO>().getGroupsByPOSProfile(posProfileId));
}

QCoro::Task<std::optional<UOMEntity>> POSLookupsRepository::getUOMById(QString id)
{
    co_return m_database->dao<UnitOfMeasurementDAO>().getById(id);
}
