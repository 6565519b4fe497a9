/*
 * Turns query parameters and customer data into what list endpoints answer: a page of rows, a
 * search match, and optional texts as JSON and back.
 */
#include "fake_site_query.h"

using namespace Qt::StringLiterals;

namespace FakeQuery
{
QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

bool matchesSearch(const QString &search, const QString &id, const FakeCustomer &customer)
{
    // An empty search matches each row; the phone is compared as typed, without case folding.
    return search.isEmpty() || id.contains(search, Qt::CaseInsensitive)
        || customer.title.contains(search, Qt::CaseInsensitive) || customer.phone.contains(search);
}

QJsonArray page(const RecordedRequest &request, const QList<QJsonObject> &rows)
{
    bool validOffset = false;
    bool validCount = false;
    const int offset = request.queryValue(u"offset"_s).toInt(&validOffset);
    const int count = request.queryValue(u"count"_s).toInt(&validCount);
    QJsonArray json;
    if (!validOffset || !validCount || offset < 0 || count <= 0) {
        return json;
    }
    // With 5 rows, offset 3 and count 4 give rows 3 and 4.
    for (qsizetype i = offset; i < rows.size() && i < offset + count; ++i) {
        json.append(rows.at(i));
    }
    return json;
}

std::optional<QString> textOf(const QJsonValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}
} // namespace FakeQuery
