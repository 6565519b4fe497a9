#pragma once

#include "../sql_connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

/**
 * @class MultiRowStatement
 * Statements over many rows or many values, split so that no statement binds more than 999 values
 * (the limit of SQLite builds before 3.32).
 */
class MultiRowStatement
{
public:
    static constexpr int MaxParameters = 999;

    /// Runs head + "(?1,?2,...),(...)" + tail for every chunk of rows; every row has the same columns.
    static void insert(SqlConnection &connection, const QString &head, const QString &tail,
                       const std::vector<SqlColumns> &rows);

    /// The column names of a row, joined by commas.
    [[nodiscard]] static QString columnNames(const SqlColumns &columns);

    /// Calls body with each chunk of values, as the list of a ?* statement.
    static void forEachChunk(const QStringList &values, const std::function<void(const SqlParams &)> &body);
    static void forEachChunk(const SqlParams &values, const std::function<void(const SqlParams &)> &body);
};
