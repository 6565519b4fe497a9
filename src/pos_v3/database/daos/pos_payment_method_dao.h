#pragma once

#include "pos_keyed_dao.h"

#include "../entities/pos_payment_method_entity.h"

/**
 * @class POSPaymentMethodDAO
 * The payment methods of POS profiles. A saved method is written over the stored one of the same id
 * and profile, so a changed title or allowed-in-returns flag reaches the table.
 */
class POSPaymentMethodDAO : public POSKeyedDao
{
public:
    using POSKeyedDao::POSKeyedDao;

    [[nodiscard]] std::vector<POSPaymentMethodEntity> getPaymentMethods(const QString &posProfile)
    {
        return connection().queryList<POSPaymentMethodEntity>(
            QStringLiteral("SELECT * FROM POSPaymentMethodEntity WHERE posProfile = ?1"), {posProfile});
    }

    [[nodiscard]] std::optional<POSPaymentMethodEntity> getPaymentMethod(const QString &id, const QString &posProfile)
    {
        return connection().querySingle<POSPaymentMethodEntity>(
            QStringLiteral("SELECT * FROM POSPaymentMethodEntity WHERE id = ?1 AND posProfile = ?2"), {id, posProfile});
    }

    void savePaymentMethods(const std::vector<POSPaymentMethodEntity> &rows)
    {
        insertOrUpdateListBy(rows, [this](const POSPaymentMethodEntity &r) { return getPaymentMethod(r.id, r.posProfile); });
    }

    /// Deletes the profile's methods that the list lacks; an empty list deletes all of them.
    void deletePaymentMethodsDelta(const QString &posProfile, const QStringList &ids)
    {
        connection().execute(QStringLiteral("DELETE FROM POSPaymentMethodEntity WHERE posProfile = ?1 AND id NOT IN (?*)"),
                             {posProfile}, toSqlParams(ids));
    }
};
