#pragma once

#include "../entities/pos_country_entity.h"
#include "../entities/pos_drug_active_ingredient_entity.h"
#include "../entities/pos_titled_lookup_entity.h"
#include "../entities/uom_entity.h"
#include "../pos_dao.h"

#include <QLatin1String>

/**
 * @class POSLookupDAO
 * One lookup table of rows found by id: all rows, one row by id, and list saves that replace rows of
 * the same id. The lookups differ only in their row type, so they share this one DAO.
 */
template<typename Entity>
class POSLookupDAO : public POSDao
{
public:
    using POSDao::POSDao;

    [[nodiscard]] std::optional<Entity> getById(const QString &id)
    {
        return connection().template querySingle<Entity>(
            QStringLiteral("SELECT * FROM ") + QLatin1String(Entity::Table) + QStringLiteral(" WHERE id = ?1"), {id});
    }

    [[nodiscard]] std::vector<Entity> getAll()
    {
        return connection().template queryList<Entity>(QStringLiteral("SELECT * FROM ") + QLatin1String(Entity::Table));
    }

    void saveData(const std::vector<Entity> &rows) { insertList(rows, ConflictStrategy::Replace); }
};

using POSCountryDAO = POSLookupDAO<POSCountryEntity>;
using POSTerritoryDAO = POSLookupDAO<POSTerritoryEntity>;
using POSCustomerTypeDAO = POSLookupDAO<POSCustomerTypeEntity>;
using POSCustomerGroupDAO = POSLookupDAO<POSCustomerGroupEntity>;
using POSItemGroupDAO = POSLookupDAO<POSItemGroupEntity>;
using AddressTypeDAO = POSLookupDAO<AddressTypeEntity>;
using POSDrugActiveIngredientDAO = POSLookupDAO<POSDrugActiveIngredientEntity>;
using UnitOfMeasurementDAO = POSLookupDAO<UOMEntity>;
