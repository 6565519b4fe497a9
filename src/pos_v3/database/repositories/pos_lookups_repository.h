#pragma once

#include "../entities/pos_country_entity.h"
#include "../entities/pos_drug_active_ingredient_entity.h"
#include "../entities/uom_entity.h"
#include "../pos_database.h"

#include "pos_v3/domain_models/pos_item.h"
#include "api/models/titled_item.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

/**
 * @class POSLookupsRepository
 * The lookup lists of the site: countries, territories, customer types and groups, item groups,
 * units of measurement, active ingredients and address types, and the customer groups a profile
 * serves. Saves add or replace rows by id; nothing is deleted.
 */
class POSLookupsRepository
{
public:
    explicit POSLookupsRepository(std::shared_ptr<POSDatabase> database);

    QCoro::Task<> saveTerritories(QList<TitledItem> territories);
    QCoro::Task<> saveCustomerTypes(QList<TitledItem> types);
    QCoro::Task<> saveCustomerGroups(QList<TitledItem> groups);
    QCoro::Task<> saveItemGroups(QList<TitledItem> groups);
    QCoro::Task<> saveCountries(std::vector<POSCountryEntity> countries);
    QCoro::Task<> saveActiveIngredients(std::vector<POSDrugActiveIngredientEntity> ingredients);
    QCoro::Task<> saveUOM(std::vector<UOMEntity> units);

    QCoro::Task<QList<Country>> getCountries();
    QCoro::Task<QList<TitledItem>> getTerritories();
    QCoro::Task<QList<TitledItem>> getCustomerTypes();
    QCoro::Task<QList<TitledItem>> getAddressTypes();
    QCoro::Task<QList<TitledItem>> getItemGroups();
    /// Id and title of every ingredient; the group is not given out.
    QCoro::Task<QList<ActiveIngredient>> getActiveIngredients();
    /// The groups the profile serves, each with its id as title.
    QCoro::Task<QList<TitledItem>> getPOSProfileCustomerGroups(QString posProfileId);
    QCoro::Task<std::optional<UOMEntity>> getUOMById(QString id);

private:
    std::shared_ptr<POSDatabase> m_database;
};
