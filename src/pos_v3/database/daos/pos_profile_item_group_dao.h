/*
 * Holds which item groups belong to which profile. A refresh pairs saveGroups, which adds missing
 * groups, with deleteItemGroupsDelta, which removes the profile's groups that the new list lacks.
 */
#pragma once

#include "../entities/pos_profile_group_entities.h"
#include "../pos_dao.h"

/**
 * @class POSProfileItemGroupDAO
 * The item groups that POS profiles sell.
 */
class POSProfileItemGroupDAO : public POSDao
{
public:
    using POSDao::POSDao;

    [[nodiscard]] std::vector<POSProfileItemGroupEntity> getGroupsByPOSProfile(const QString &posProfile)
    {
        return connection().queryList<POSProfileItemGroupEntity>(
            QStringLiteral("SELECT * FROM POSProfileItemGroupEntity WHERE posProfile = ?1"), {posProfile});
    }

    /* Ignore leaves an already stored pair as it is instead of failing the whole list. */
    void saveGroups(const std::vector<POSProfileItemGroupEntity> &rows) { insertList(rows, ConflictStrategy::Ignore); }

    void deleteItemGroupsDelta(const QString &posProfile, const QStringList &groups)
    {
        /* The posProfile test confines the deletion to one profile, even when others share the
           group. */
        connection().execute(
            QStringLiteral("DELETE FROM POSProfileItemGroupEntity WHERE posProfile = ?1 AND itemGroup NOT IN (?*)"),
            {posProfile}, toSqlParams(groups));
    }
};
