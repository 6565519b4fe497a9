#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <array>
#include <optional>

/// A payment entry taken while offline, waiting to be sent: the stored entry's row, the request's JSON
/// body, when and why the last attempt was refused (none while never refused), and since when a sender
/// holds it (none while it waits). Sent rows are removed; a row held by a sender that never settled it
/// (the process ended meanwhile) may have reached the server and is never sent again.
struct POSPaymentEntryUploadEntity {
    static constexpr const char *Table = "POSPaymentEntryUploadEntity";
    static constexpr std::array PrimaryKey{"dbPaymentEntryId"};

    qint64 dbPaymentEntryId = 0;
    QString request;
    /// UTC ISO-8601 text.
    std::optional<QString> lastFailedAt;
    std::optional<QString> failure;
    /// UTC ISO-8601 text.
    std::optional<QString> sendingSince;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("dbPaymentEntryId"), dbPaymentEntryId},
                {QStringLiteral("request"), request},
                {QStringLiteral("lastFailedAt"), lastFailedAt},
                {QStringLiteral("failure"), failure},
                {QStringLiteral("sendingSince"), sendingSince}};
    }

    [[nodiscard]] static POSPaymentEntryUploadEntity fromRow(const SqlRow &row)
    {
        return {row.integer(QStringLiteral("dbPaymentEntryId")), row.text(QStringLiteral("request")),
                row.optionalText(QStringLiteral("lastFailedAt")), row.optionalText(QStringLiteral("failure")),
                row.optionalText(QStringLiteral("sendingSince"))};
    }

    bool operator==(const POSPaymentEntryUploadEntity &) const = default;
};
