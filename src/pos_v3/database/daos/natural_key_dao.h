#pragma once

#include "../database_error.h"
#include "../pos_dao.h"
#include "multi_row_statement.h"

#include <QHash>
#include <QSet>

#include <string_view>

#include <vector>

/**
 * @class NaturalKeyDAO
 * The common operations of the item catalogue's DAOs, whose rows the server identifies by a natural
 * key (E::NaturalKey, its values given by E::naturalKey()): insert, update, insert-or-update of rows
 * by that key, the multi-row upsert where the key is a unique index, and the removal of an item's
 * rows that a new list no longer has.
 *
 * A list save looks the stored rows up with one query per 900 keys instead of one per row: a statement
 * per row costs its preparation, and on a file without the lookup indexes (made at open) a scan.
 *
 * Operations are synchronous, so a repository can run several of them in one transaction.
 */
template<typename E>
class NaturalKeyDAO : public POSDao
{
public:
    using POSDao::POSDao;

    /// Inserts a new row (conflict strategy abort); the new row's number.
    qint64 insert(const E &row) { return POSDao::insert(row, ConflictStrategy::Abort); }

    /// Writes every column of the stored row with the row's primary key.
    void update(const E &row) { POSDao::update(row); }

    void insertOrUpdate(const E &row) { saveEntities({row}); }

    /**
     * Insert-or-update of each row by its natural key, in list order, in one transaction: a stored
     * row gets the new values (keeping its dbId), a new one is inserted; of two rows with the same key
     * the later wins. A key stored twice fails the save with the more-than-one-row error.
     */
    void saveEntities(std::vector<E> rows)
    {
        connection().inTransaction([&] { write(rows, storedRowsByKey(rows)); });
    }

    /// Inserts rows of items that have no stored rows in this table (of two with one key the later
    /// wins), without looking anything up.
    void insertNew(std::vector<E> rows)
    {
        connection().inTransaction([&] { write(rows, {}); });
    }

    /**
     * One multi-row INSERT ... ON CONFLICT (natural key) DO UPDATE per 999 values: stored rows keep
     * their dbId and get the new values. Only for tables whose natural key is a unique index, and only
     * where SqlConnection::supportsUpsert().
     */
    void upsertAll(const std::vector<E> &rows)
    {
        if (rows.empty()) {
            return;
        }
        const SqlColumns columns = insertColumns(rows.front());
        QStringList keys;
        for (const char *key : E::NaturalKey) {
            keys.append(QLatin1String(key));
        }
        QStringList assignments;
        for (const auto &[name, value] : columns) {
            if (!keys.contains(name)) {
                assignments.append(name + QStringLiteral(" = excluded.") + name);
            }
        }
        const QString action = assignments.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + assignments.join(QStringLiteral(", "));
        std::vector<SqlColumns> values;
        values.reserve(rows.size());
        for (const E &row : rows) {
            values.push_back(insertColumns(row));
        }
        MultiRowStatement::insert(connection(),
                                  QStringLiteral("INSERT INTO ") + QLatin1String(E::Table) + QStringLiteral(" (")
                                      + MultiRowStatement::columnNames(columns) + QStringLiteral(") VALUES "),
                                  QStringLiteral(" ON CONFLICT(") + keys.join(QStringLiteral(", ")) + QStringLiteral(") DO ") + action, values);
    }

    /// Deletes the rows of these items whose natural key none of the kept rows has.
    void deleteOthers(const QStringList &itemCodes, const std::vector<E> &kept)
    {
        QSet<QString> keep;
        for (const E &row : kept) {
            keep.insert(keyOf(row));
        }
        SqlParams stale;
        MultiRowStatement::forEachChunk(itemCodes, [&](const QString &placeholders, const SqlParams &codes) {
            connection().forEachRow(QStringLiteral("SELECT rowid AS rowNumber, * FROM ") + QLatin1String(E::Table)
                                        + QStringLiteral(" WHERE itemCode IN (") + placeholders + u')',
                                    codes, {}, [&](const SqlRow &row) {
                                        if (!keep.contains(keyOf(E::fromRow(row)))) {
                                            stale.push_back(row.integer(QStringLiteral("rowNumber")));
                                        }
                                    });
        });
        deleteRows(stale);
    }

protected:
    /// Every row of the table whose itemCode is in the list.
    [[nodiscard]] std::vector<E> listByItemCodes(const QStringList &itemCodes)
    {
        std::vector<E> rows;
        MultiRowStatement::forEachChunk(itemCodes, [&](const QString &placeholders, const SqlParams &codes) {
            auto chunk = connection().queryList<E>(
                QStringLiteral("SELECT * FROM ") + QLatin1String(E::Table) + QStringLiteral(" WHERE itemCode IN (") + placeholders
                    + u')',
                codes);
            std::move(chunk.begin(), chunk.end(), std::back_inserter(rows));
        });
        return rows;
    }

    /// Deletes rows by their row number.
    void deleteRows(const SqlParams &rowNumbers)
    {
        MultiRowStatement::forEachChunk(rowNumbers, [&](const QString &placeholders, const SqlParams &chunk) {
            connection().execute(QStringLiteral("DELETE FROM ") + QLatin1String(E::Table) + QStringLiteral(" WHERE rowid IN (")
                                     + placeholders + u')',
                                 chunk);
        });
    }

    /// Multi-row inserts of new rows.
    void insertRows(const std::vector<E> &rows, ConflictStrategy strategy)
    {
        if (rows.empty()) {
            return;
        }
        std::vector<SqlColumns> values;
        values.reserve(rows.size());
        for (const E &row : rows) {
            values.push_back(insertColumns(row));
        }
        const QString verb = strategy == ConflictStrategy::Replace ? QStringLiteral("INSERT OR REPLACE INTO ")
            : strategy == ConflictStrategy::Ignore                 ? QStringLiteral("INSERT OR IGNORE INTO ")
                                                                   : QStringLiteral("INSERT OR ABORT INTO ");
        MultiRowStatement::insert(connection(),
                                  verb + QLatin1String(E::Table) + QStringLiteral(" (") + MultiRowStatement::columnNames(values.front())
                                      + QStringLiteral(") VALUES "),
                                  {}, values);
    }

private:
    /// The row's columns without the dbId key, so that SQLite numbers every new row.
    static SqlColumns insertColumns(const E &row)
    {
        SqlColumns columns = row.toColumns();
        if (std::string_view(E::PrimaryKey[0]) == "dbId") {
            std::erase_if(columns, [](const auto &column) { return column.first == QLatin1String("dbId"); });
        }
        return columns;
    }

    static QString keyOf(const E &row) { return row.naturalKey().join(QChar(0x1f)); }

    /// Updates the rows whose key is stored and inserts the others.
    void write(std::vector<E> &rows, const QHash<QString, std::vector<E>> &stored)
    {
        std::vector<E> inserts;
        QHash<QString, size_t> pending;
        for (E &row : rows) {
            const QString key = keyOf(row);
            if (const auto found = stored.constFind(key); found != stored.constEnd()) {
                if (found->size() > 1) {
                    throw DatabaseError(QStringLiteral("Query returned more than one row for '") + naturalKeyQuery()
                                        + u'\'');
                }
                if constexpr (requires { row.dbId; }) {
                    row.dbId = found->front().dbId;
                }
                update(row);
            } else if (const auto waiting = pending.constFind(key); waiting != pending.constEnd()) {
                inserts[*waiting] = row;
            } else {
                pending.insert(key, inserts.size());
                inserts.push_back(row);
            }
        }
        insertRows(inserts, ConflictStrategy::Abort);
    }

    /// The per-row look-up the list save stands for; named in its errors.
    static QString naturalKeyQuery()
    {
        QStringList conditions;
        int number = 0;
        for (const char *key : E::NaturalKey) {
            conditions.append(QLatin1String(key) + QStringLiteral(" = ?") + QString::number(++number));
        }
        return QStringLiteral("SELECT * FROM ") + QLatin1String(E::Table) + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }

    /// The stored rows that share a key with the given rows, by key.
    QHash<QString, std::vector<E>> storedRowsByKey(const std::vector<E> &rows)
    {
        QStringList lookups;
        QSet<QString> seen;
        for (const E &row : rows) {
            const QString first = row.naturalKey().front();
            if (!seen.contains(first)) {
                seen.insert(first);
                lookups.append(first);
            }
        }
        QHash<QString, std::vector<E>> stored;
        MultiRowStatement::forEachChunk(lookups, [&](const QString &placeholders, const SqlParams &chunk) {
            connection().forEachRow(QStringLiteral("SELECT * FROM ") + QLatin1String(E::Table) + QStringLiteral(" WHERE ")
                                        + QLatin1String(E::NaturalKey[0]) + QStringLiteral(" IN (") + placeholders + u')',
                                    chunk, {}, [&](const SqlRow &row) {
                                        E entity = E::fromRow(row);
                                        stored[keyOf(entity)].push_back(std::move(entity));
                                    });
        });
        return stored;
    }
};
