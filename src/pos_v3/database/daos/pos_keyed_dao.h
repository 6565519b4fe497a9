#pragma once

#include "../pos_dao.h"

#include <optional>
#include <vector>

/**
 * @class POSKeyedDao
 * A data-access object of rows that the server identifies by a natural key: the insert-or-update
 * pattern. The stored row is looked up by its key; when there is one, its dbId goes into the new row
 * and every column is written over it, else the row is inserted (abort).
 */
class POSKeyedDao : public POSDao
{
public:
    using POSDao::POSDao;

protected:
    /// One row, in one transaction (the caller's when there is one).
    template<typename E, typename Lookup>
    void insertOrUpdateBy(E row, Lookup lookup)
    {
        connection().inTransaction([&] {
            if (const std::optional<E> stored = lookup(row)) {
                row.dbId = stored->dbId;
                update(row);
            } else {
                insert(row, ConflictStrategy::Abort);
            }
        });
    }

    /// Each row in list order, all in one transaction.
    template<typename E, typename Lookup>
    void insertOrUpdateListBy(const std::vector<E> &rows, Lookup lookup)
    {
        connection().inTransaction([&] {
            for (const E &row : rows) {
                insertOrUpdateBy(row, lookup);
            }
        });
    }
};
