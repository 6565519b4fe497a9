#pragma once

#include "sql_connection.h"

#include <QLatin1String>
#include <QStringList>

#include <vector>

/**
 * @class POSDao
 * The base of every data-access object: the connection plus typed inserts and updates of entity
 * rows. An entity E gives `static constexpr const char *Table`, `static constexpr std::array
 * PrimaryKey` (column names), `SqlColumns toColumns() const` (every column of the table) and
 * `static E fromRow(const SqlRow &)`; see docs/ARCHITECTURE.md for a whole DAO.
 */
class POSDao
{
public:
    explicit POSDao(SqlConnection &connection)
        : m_connection(connection)
    {
    }

protected:
    [[nodiscard]] SqlConnection &connection() const { return m_connection; }

    /// The new row's number (meaningless when Ignore dropped the row).
    template<typename E>
    qint64 insert(const E &row, ConflictStrategy strategy)
    {
        return m_connection.insert(QLatin1String(E::Table), strategy, row.toColumns());
    }

    /// One insert per row in one transaction; an empty list does nothing at all.
    template<typename E>
    void insertList(const std::vector<E> &rows, ConflictStrategy strategy)
    {
        std::vector<SqlColumns> columns;
        columns.reserve(rows.size());
        for (const E &row : rows) {
            columns.push_back(row.toColumns());
        }
        m_connection.insertList(QLatin1String(E::Table), strategy, columns);
    }

    /// Writes every column of the stored row with the same primary key.
    template<typename E>
    void update(const E &row)
    {
        QStringList keys;
        for (const char *key : E::PrimaryKey) {
            keys.append(QLatin1String(key));
        }
        m_connection.update(QLatin1String(E::Table), keys, row.toColumns());
    }

private:
    SqlConnection &m_connection;
};

/// The values of a list parameter (?*).
[[nodiscard]] inline SqlParams toSqlParams(const QStringList &values)
{
    return SqlParams(values.begin(), values.end());
}
