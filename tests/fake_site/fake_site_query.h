#pragma once

#include "fake_customers.h"
#include "fake_site.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

/// What the list endpoints of the fake site read from a query.
namespace FakeQuery
{
/// The rows the "offset" and "count" of the query ask for; none for a malformed pair.
[[nodiscard]] QJsonArray page(const RecordedRequest &request, const QList<QJsonObject> &rows);
/// A text the server may leave out: null when it is absent.
[[nodiscard]] QJsonValue optionalText(const std::optional<QString> &text);
/// The text of optionalText(); none for null.
[[nodiscard]] std::optional<QString> textOf(const QJsonValue &value);
/// An empty search, or one found in the id, the customer's name or phone.
[[nodiscard]] bool matchesSearch(const QString &search, const QString &id, const FakeCustomer &customer);

/// The approval filters of a search: with "approval_status_is_set" only rows held for the block reason
/// (and of the approval status, when given); without it only rows that are not held back.
template<typename Row>
[[nodiscard]] bool matchesApproval(const RecordedRequest &request, const Row &row)
{
    using namespace Qt::StringLiterals;
    if (request.queryValue(u"approval_status_is_set"_s) != "true"_L1) {
        return !row.blockReason || row.approvalStatus == "Approved"_L1;
    }
    const QString reason = request.queryValue(u"approval_block_reason"_s);
    const QString status = request.queryValue(u"approval_status"_s);
    return row.blockReason && (reason.isEmpty() || *row.blockReason == reason)
        && (status.isEmpty() || row.approvalStatus == status);
}
} // namespace FakeQuery
