#include "multi_row_statement.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
/// Leaves room for single parameters beside the list.
constexpr qsizetype ListChunk = 900;

QString placeholders(qsizetype count)
{
    QString text = u"?"_s;
    for (qsizetype index = 1; index < count; ++index) {
        text += u",?"_s;
    }
    return text;
}
} // namespace

void MultiRowStatement::insert(SqlConnection &connection, const QString &head, const QString &tail,
                               const std::vector<SqlColumns> &rows)
{
    if (rows.empty()) {
        return;
    }
    const auto width = qsizetype(rows.front().size());
    const qsizetype rowsPerStatement = std::max<qsizetype>(1, MaxParameters / width);
    const QString rowPlaceholders = placeholders(width);
    for (qsizetype first = 0; first < qsizetype(rows.size()); first += rowsPerStatement) {
        const qsizetype last = std::min(qsizetype(rows.size()), first + rowsPerStatement);
        QString sql = head;
        SqlParams values;
        values.reserve(size_t((last - first) * width));
        for (qsizetype index = first; index < last; ++index) {
            sql += (index == first ? u"("_s : u",("_s) + rowPlaceholders + u')';
            for (qsizetype column = 0; column < width; ++column) {
                values.push_back(rows[size_t(index)][size_t(column)].second);
            }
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

void MultiRowStatement::forEachChunk(const QStringList &values,
                                     const std::function<void(const QString &, const SqlParams &)> &body)
{
    forEachChunk(SqlParams(values.begin(), values.end()), body);
}

void MultiRowStatement::forEachChunk(const SqlParams &values,
                                     const std::function<void(const QString &, const SqlParams &)> &body)
{
    for (qsizetype first = 0; first < qsizetype(values.size()); first += ListChunk) {
        const auto last = std::min(qsizetype(values.size()), first + ListChunk);
        body(placeholders(last - first), SqlParams(values.begin() + first, values.begin() + last));
    }
}
