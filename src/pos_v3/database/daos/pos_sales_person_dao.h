/*
 * Mirrors a list of sales persons in the local table, matched by id. saveEntities writes the list
 * row by row through insertOrUpdate, and deleteSalesPersonsNotIn then removes the persons who are
 * no longer listed.
 */
#pragma once

#include "../entities/pos_sales_person_entity.h"
#include "../pos_dao.h"

/**
 * @class POSSalesPersonDAO
 * The sales persons of the site, found by id.
 */
class POSSalesPersonDAO : public POSDao
{
public:
    using POSDao::POSDao;

    [[nodiscard]] std::optional<POSSalesPersonEntity> getById(const QString &id)
    {
        return connection().querySingle<POSSalesPersonEntity>(
            QStringLiteral("SELECT * FROM POSSalesPersonEntity WHERE id = ?1"), {id});
    }

    [[nodiscard]] std::vector<POSSalesPersonEntity> getSalesPersons()
    {
        return connection().queryList<POSSalesPersonEntity>(QStringLiteral("SELECT * FROM POSSalesPersonEntity"));
    }

    void insertOrUpdate(const POSSalesPersonEntity &row)
    {
        // The lookup and the write that depends on it belong in one transaction, as the choice
        // between update and insert holds just while the table stays unchanged.
        connection().inTransaction([&] {
            if (getById(row.id)) {
                update(row);
            } else {
                insert(row, ConflictStrategy::Abort);
            }
        });
    }

    void saveEntities(const std::vector<POSSalesPersonEntity> &rows)
    {
        // One transaction spans the list. An id repeated in it is found by the second lookup and
        // updated, so its last row wins.
        connection().inTransaction([&] {
            for (const auto &row : rows) {
                insertOrUpdate(row);
            }
        });
    }

    /// Deletes every sales person that the list lacks; an empty list deletes all of them.
    void deleteSalesPersonsNotIn(const QStringList &ids)
    {
        connection().execute(QStringLiteral("DELETE FROM POSSalesPersonEntity WHERE id NOT IN (?*)"), {}, toSqlParams(ids));
    }
};
