#pragma once

#include "../entities/pos_titled_lookup_entity.h"
#include "../pos_dao.h"

/**
 * @class POSItemGroupRestrictedReturnDAO
 * The item groups whose returned lines need a supervisor's approval. The table holds no profile, so
 * it keeps the list of the profile saved last.
 */
class POSItemGroupRestrictedReturnDAO : public POSDao
{
public:
    using POSDao::POSDao;

    [[nodiscard]] std::vector<POSItemGroupRestrictedReturnEntity> getItemGroupRestrictedReturn()
    {
        return connection().queryList<POSItemGroupRestrictedReturnEntity>(
            QStringLiteral("SELECT * FROM POSItemGroupRestrictedReturnEntity"));
    }

    void saveItemGroupRestrictedReturn(const std::vector<POSItemGroupRestrictedReturnEntity> &rows)
    {
        insertList(rows, ConflictStrategy::Replace);
    }

    /// Deletes the groups that the list lacks; an empty list deletes all of them.
    void deleteItemGroupsRestrictedReturnNotIn(const QStringList &ids)
    {
        connection().execute(QStringLiteral("DELETE FROM POSItemGroupRestrictedReturnEntity WHERE id NOT IN (?*)"), {},
                             toSqlParams(ids));
    }
};
