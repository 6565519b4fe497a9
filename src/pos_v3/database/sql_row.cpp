/*
 * Reads typed values by column name from the row a statement currently stands on. The required
 * getters call their optional counterparts and turn an absent value into an error; the optional
 * ones find the column and check its stored type through typedIndex before reading. The object
 * holds just a reference to the statement, so the statement must outlive it, and after a step the
 * same object shows the next row while keeping its name look-up.
 */
#include "sql_row.h"

#include "database_error.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{
QString typeName(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return u"INTEGER"_s;
    case SQLITE_FLOAT:
        return u"REAL"_s;
    case SQLITE_TEXT:
        return u"TEXT"_s;
    case SQLITE_BLOB:
        return u"BLOB"_s;
    default:
        return u"NULL"_s;
    }
}
} // namespace

SqlRow::SqlRow(SQLite::Statement &statement)
    : m_statement(statement)
{
}

int SqlRow::indexOf(const QString &column) const
{
    if (m_columns.isEmpty()) {
        // Read once for every row of the statement; of two columns with one name the first counts.
        for (int index = m_statement.getColumnCount() - 1; index >= 0; --index) {
            // Counting down makes the lowest index the last one inserted, and insert replaces an
            // earlier entry: for the columns id, name, id the hash gets id = 2, name = 1, then id
            // = 0.
            m_columns.insert(QString::fromUtf8(m_statement.getColumnName(index)), index);
        }
    }
    const auto found = m_columns.constFind(column);
    if (found == m_columns.constEnd()) {
        throw DatabaseError(u"The query has no column '"_s + column + u"'"_s);
    }
    return *found;
}

std::optional<int> SqlRow::typedIndex(const QString &column, int sqliteType) const
{
    const int index = indexOf(column);
    const int actual = m_statement.getColumn(index).getType();
    // NULL is settled before the type check, which it would fail; the caller decides whether it is
    // acceptable.
    if (actual == SQLITE_NULL) {
        return std::nullopt;
    }
    // SQLite would convert silently on reading; here an INTEGER 5 asked for as a REAL throws
    // instead of arriving as 5.0.
    if (actual != sqliteType) {
        throw DatabaseError(u"Column '"_s + column + u"' holds "_s + typeName(actual) + u" where "_s
                            + typeName(sqliteType) + u" is expected"_s);
    }
    return index;
}

template<typename T>
T SqlRow::required(const QString &column, std::optional<T> value) const
{
    // A stored 0 or an empty text passes, as just an absent value is refused.
    if (!value) {
        throw DatabaseError(u"Column '"_s + column + u"' holds NULL where a value is required"_s);
    }
    return *std::move(value);
}

QString SqlRow::text(const QString &column) const
{
    return required(column, optionalText(column));
}

std::optional<QString> SqlRow::optionalText(const QString &column) const
{
    const auto index = typedIndex(column, SQLITE_TEXT);
    if (!index) {
        return std::nullopt;
    }
    const SQLite::Column value = m_statement.getColumn(*index);
    // The byte count is passed along, so a text with an embedded zero character is not cut short
    // there.
    return QString::fromUtf8(static_cast<const char *>(value.getBlob()), value.getBytes());
}

qint64 SqlRow::integer(const QString &column) const
{
    return required(column, optionalInteger(column));
}

std::optional<qint64> SqlRow::optionalInteger(const QString &column) const
{
    const auto index = typedIndex(column, SQLITE_INTEGER);
    if (!index) {
        return std::nullopt;
    }
    return m_statement.getColumn(*index).getInt64();
}

double SqlRow::real(const QString &column) const
{
    return required(column, optionalReal(column));
}

std::optional<double> SqlRow::optionalReal(const QString &column) const
{
    const auto index = typedIndex(column, SQLITE_FLOAT);
    if (!index) {
        return std::nullopt;
    }
    return m_statement.getColumn(*index).getDouble();
}

bool SqlRow::boolean(const QString &column) const
{
    return required(column, optionalBoolean(column));
}

std::optional<bool> SqlRow::optionalBoolean(const QString &column) const
{
    const auto value = optionalInteger(column);
    if (!value) {
        return std::nullopt;
    }
    return *value != 0;
}
