#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace SQLite
{
class Statement;
}

/**
 * @class SqlRow
 * The current result row of a query, read by column name with strict types: a text field needs a
 * TEXT value, an integer an INTEGER, a decimal number a REAL; NULL only where the field may be
 * absent. Anything else cannot be mapped and throws DatabaseError. Columns the caller does not ask
 * for (those of a joined table, say) are ignored.
 */
class SqlRow
{
public:
    explicit SqlRow(SQLite::Statement &statement);

    [[nodiscard]] QString text(const QString &column) const;
    [[nodiscard]] std::optional<QString> optionalText(const QString &column) const;
    [[nodiscard]] qint64 integer(const QString &column) const;
    [[nodiscard]] std::optional<qint64> optionalInteger(const QString &column) const;
    [[nodiscard]] double real(const QString &column) const;
    [[nodiscard]] std::optional<double> optionalReal(const QString &column) const;
    /// Any integer other than 0 is true.
    [[nodiscard]] bool boolean(const QString &column) const;
    [[nodiscard]] std::optional<bool> optionalBoolean(const QString &column) const;

private:
    [[nodiscard]] int indexOf(const QString &column) const;
    /// The column's index when it holds a value of the given SQLite type, nothing when it holds NULL.
    [[nodiscard]] std::optional<int> typedIndex(const QString &column, int sqliteType) const;
    template<typename T>
    [[nodiscard]] T required(const QString &column, std::optional<T> value) const;

    SQLite::Statement &m_statement;
    /// The statement's column indexes by name, read at the first look-up.
    mutable QHash<QString, int> m_columns;
};
