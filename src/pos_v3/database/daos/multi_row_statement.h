#pragma once

#include "../sql_connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

/**
 * @class MultiRowStatement
 * Statements over many rows or many values, split so that no statement binds more than 999 values
 * (the limit of SQLite builds before 3.32). Their placeholders are plain "?": SQLite looks numbered
 * ones up one by one while it prepares, which grows with the square of their number.
 */
class MultiRowStatement
{
public:
    static constexpr int MaxParameters = 999;

    /// Runs head + "(?,?,...),(...)" + tail for every chunk of rows; every row has the same columns.
    static void insert(SqlConnection &connection, const QString &head, const QString &tail,
                       const std::vector<SqlColumns> &rows);

    /// The column names of a row, joined by commas.
    [[nodiscard]] static QString columnNames(const SqlColumns &columns);

    /// Calls body with each chunk of at most 900 values and its placeholders "?,?,...", for an IN list.
    static void forEachChunk(const QStringList &values,
                             const std::function<void(const QString &placeholders, const SqlParams &chunk)> &body);
    static void forEachChunk(const SqlParams &values,
                             const std::function<void(const QString &placeholders, const SqlParams &chunk)> &body);
};
