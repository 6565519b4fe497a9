#pragma once

#include "../database_error.h"
#include "../pos_dao.h"
#include "multi_row_statement.h"

#include <QHash>
#include <QSet>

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

    /**
     * Stores what insertOrUpdateListBy stores, for lists as long as a page of the download: the stored
     * rows are read with one IN query per 900 values of lookupColumn instead of one query per row,
     * and the new rows go in with multi-row inserts. keyOf gives a row's key values, the first being
     * its lookupColumn value; rowLookup is the one-row query of that key, named in the error when a
     * key is stored more than once. A key new to the table and repeated in the list is inserted once,
     * where it first stands, with the values of its last row. A stored row keeps its lookupColumn
     * value, which is the same: rewriting a key that other tables refer to would make SQLite search
     * each of them for the old value (customer ids, which the ZATCA tables refer to).
     */
    template<typename E, typename KeyOf>
    void insertOrUpdateListByKey(const std::vector<E> &rows, const QString &lookupColumn, KeyOf keyOf,
                                 const QString &rowLookup)
    {
        connection().inTransaction([&] {
            const QHash<QStringList, std::vector<E>> stored = storedRowsByKey(rows, lookupColumn, keyOf);
            std::vector<E> inserts;
            QHash<QStringList, size_t> pending;
            for (E row : rows) {
                const QStringList key = keyOf(row);
                if (const auto found = stored.constFind(key); found != stored.constEnd()) {
                    if (found->size() > 1) {
                        throw DatabaseError(QStringLiteral("Query returned more than one row for '") + rowLookup + u'\'');
                    }
                    row.dbId = found->front().dbId;
                    updateKeepingColumn(row, lookupColumn);
                } else if (const auto waiting = pending.constFind(key); waiting != pending.constEnd()) {
                    row.dbId = inserts[*waiting].dbId;
                    inserts[*waiting] = std::move(row);
                } else {
                    pending.insert(key, inserts.size());
                    inserts.push_back(std::move(row));
                }
            }
            insertRows(inserts);
        });
    }

private:
    /// The stored rows whose lookupColumn holds a value of the given rows, by key.
    template<typename E, typename KeyOf>
    QHash<QStringList, std::vector<E>> storedRowsByKey(const std::vector<E> &rows, const QString &lookupColumn,
                                                       KeyOf keyOf)
    {
        QStringList values;
        QSet<QString> seen;
        for (const E &row : rows) {
            const QString value = keyOf(row).front();
            if (!seen.contains(value)) {
                seen.insert(value);
                values.append(value);
            }
        }
        QHash<QStringList, std::vector<E>> stored;
        MultiRowStatement::forEachChunk(values, [&](const QString &placeholders, const SqlParams &chunk) {
            connection().forEachRow(QStringLiteral("SELECT * FROM ") + QLatin1String(E::Table) + QStringLiteral(" WHERE ")
                                        + lookupColumn + QStringLiteral(" IN (") + placeholders + u')',
                                    chunk, {}, [&](const SqlRow &row) {
                                        E entity = E::fromRow(row);
                                        stored[keyOf(entity)].push_back(std::move(entity));
                                    });
        });
        return stored;
    }

    /// Writes every column but one of the stored row with the same primary key.
    template<typename E>
    void updateKeepingColumn(const E &row, const QString &kept)
    {
        SqlColumns columns = row.toColumns();
        std::erase_if(columns, [&kept](const auto &column) { return column.first == kept; });
        QStringList keys;
        for (const char *key : E::PrimaryKey) {
            keys.append(QLatin1String(key));
        }
        connection().update(QLatin1String(E::Table), keys, columns);
    }

    /// INSERT OR ABORT of every row, as many rows per statement as the parameter limit allows.
    template<typename E>
    void insertRows(const std::vector<E> &rows)
    {
        if (rows.empty()) {
            return;
        }
        std::vector<SqlColumns> values;
        values.reserve(rows.size());
        for (const E &row : rows) {
            values.push_back(row.toColumns());
        }
        MultiRowStatement::insert(connection(),
                                  QStringLiteral("INSERT OR ABORT INTO ") + QLatin1String(E::Table) + QStringLiteral(" (")
                                      + MultiRowStatement::columnNames(values.front()) + QStringLiteral(") VALUES "),
                                  {}, values);
    }
};
