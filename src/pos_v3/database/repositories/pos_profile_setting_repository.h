#pragma once

#include "../pos_database.h"
#include "pos_customer_repository.h"

#include "pos_v3/domain_models/pos_profile_data.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/**
 * @class POSProfileSettingRepository
 * The settings of POS profiles and the site's sales persons. A profile is saved whole, in one
 * transaction: its settings row, its default customer, and its payment methods, sales taxes, item
 * and customer groups and item groups restricted in returns, each list replacing the stored one
 * (rows the new list lacks are deleted, the others written as sent). The currency is stored by its
 * code and read back with the code as id and title.
 *
 * The restricted-return groups and the sales persons are tables of the whole site: they hold the
 * lists of the profile saved last.
 */
class POSProfileSettingRepository
{
public:
    explicit POSProfileSettingRepository(std::shared_ptr<POSDatabase> database);

    /// The profile's settings with all its lists; none when the profile was never saved.
    QCoro::Task<std::optional<POSProfileData>> getProfileSettings(QString posProfileId);
    QCoro::Task<> savePOSProfileSetting(POSProfileData data);
    /// Replaces the sales persons with the list.
    QCoro::Task<> saveSalesPersons(QList<TitledItem> salesPersons);
    QCoro::Task<QList<TitledItem>> getSalesPersons();

private:
    std::shared_ptr<POSDatabase> m_database;
    POSCustomerRepository m_customers;
};
