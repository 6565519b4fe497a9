/*
 * Splits bulk inserts and long value lists into statements that stay within a parameter limit. The
 * insert opens no transaction, so a caller that needs all rows or none has to wrap it.
 */
#include "multi_row_statement.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
/// Leaves room for the single parameters that a ?* statement may declare before its list.
constexpr qsizetype ListChunk = 900;
} // namespace

void MultiRowStatement::insert(SqlConnection &connection, const QString &head, const QString &tail,
                               const std::vector<SqlColumns> &rows)
{
    if (rows.empty()) {
        return;
    }
    // The first row sets the width for all: it must have at least one column, and no row may have
    // fewer.
    const auto width = qsizetype(rows.front().size());
    // At least one row per statement keeps the loop moving even if a row is wider than the limit.
    const qsizetype rowsPerStatement = std::max<qsizetype>(1, MaxParameters / width);
    for (qsizetype first = 0; first < qsizetype(rows.size()); first += rowsPerStatement) {
        const qsizetype last = std::min(qsizetype(rows.size()), first + rowsPerStatement);
        QString sql = head;
        SqlParams values;
        values.reserve(size_t((last - first) * width));
        for (qsizetype index = first; index < last; ++index) {
            sql += index == first ? u"("_s : u",("_s;
            for (qsizetype column = 0; column < width; ++column) {
                values.push_back(rows[size_t(index)][size_t(column)].second);
                // Numbers run on across rows: two rows of two columns become (?1,?2),(?3,?4).
                sql += (column == 0 ? u"?"_s : u",?"_s) + QString::number(values.size());
            }
            sql += u')';
        }
        connection.execute(sql + tail, values);
    }
}

QString MultiRowStatement::columnNames(const SqlColumns &columns)
{
    QStringList names;
    for (const auto &[name, value] : columns) {
        names.append(name);
    }
    return names.join(u',');
}

void MultiRowStatement::forEachChunk(const QStringList &values, const std::function<void(const SqlParams &)> &body)
{
    forEachChunk(SqlParams(values.begin(), values.end()), body);
}

void MultiRowStatement::forEachChunk(const SqlParams &values, const std::function<void(const SqlParams &)> &body)
{
    // 2000 values reach the body as 900, 900 and 200; an empty list never calls it.
    for (qsizetype first = 0; first < qsizetype(values.size()); first += ListChunk) {
        const auto last = std::min(qsizetype(values.size()), first + ListChunk);
        body(SqlParams(values.begin() + first, values.begin() + last));
    }
}
