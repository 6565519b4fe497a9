#pragma once

#include "../entities/sales_tax_entity.h"
#include "../pos_dao.h"

/**
 * @class SalesTaxDAO
 * The sales taxes of POS profiles.
 */
class SalesTaxDAO : public POSDao
{
public:
    using POSDao::POSDao;

    [[nodiscard]] std::vector<SalesTaxEntity> getTaxesByPOSProfile(const QString &posProfile)
    {
        return connection().queryList<SalesTaxEntity>(QStringLiteral("SELECT * FROM SalesTaxEntity WHERE posProfile = ?1"),
                                                      {posProfile});
    }

    void saveData(const std::vector<SalesTaxEntity> &rows) { insertList(rows, ConflictStrategy::Replace); }

    /// Deletes the profile's taxes that the list lacks; an empty list deletes all of them.
    void deleteSalesTaxesDelta(const QString &posProfile, const QStringList &ids)
    {
        connection().execute(QStringLiteral("DELETE FROM SalesTaxEntity WHERE posProfile = ?1 AND id NOT IN (?*)"),
                             {posProfile}, toSqlParams(ids));
    }
};
