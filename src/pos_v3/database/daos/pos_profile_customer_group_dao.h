/*
 * Holds which customer groups belong to which profile. A refresh takes two calls: saveGroups adds
 * the groups that are new, and deleteCustomerGroupsDelta drops those no longer listed.
 */
#pragma once

#include "../entities/pos_profile_group_entities.h"
#include "../pos_dao.h"

/**
 * @class POSProfileCustomerGroupDAO
 * The customer groups that POS profiles serve.
 */
class POSProfileCustomerGroupDAO : public POSDao
{
public:
    using POSDao::POSDao;

    [[nodiscard]] std::vector<POSProfileCustomerGroupEntity> getGroupsByPOSProfile(const QString &posProfile)
    {
        return connection().queryList<POSProfileCustomerGroupEntity>(
            QStringLiteral("SELECT * FROM POSProfileCustomerGroupEntity WHERE posProfile = ?1"), {posProfile});
    }

    /* Ignore skips a row that is already stored, so saving the same list again changes nothing. */
    void saveGroups(const std::vector<POSProfileCustomerGroupEntity> &rows) { insertList(rows, ConflictStrategy::Ignore); }

    void deleteCustomerGroupsDelta(const QString &posProfile, const QStringList &groups)
    {
        /* With A, B and C stored, the list A, C deletes B; other profiles are untouched. */
        connection().execute(
            QStringLiteral("DELETE FROM POSProfileCustomerGroupEntity WHERE posProfile = ?1 AND customerGroup NOT IN (?*)"),
            {posProfile}, toSqlParams(groups));
    }
};
