#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include "pos_v3/domain_models/pos_transaction.h"

#include <array>
#include <optional>

/// A stored customer payment outside a sale; `timestamp` is UTC ISO-8601 text.
struct POSPaymentEntryEntity {
    static constexpr const char *Table = "POSPaymentEntryEntity";
    static constexpr std::array PrimaryKey{"dbPaymentEntryId"};

    // None until the entry has a row in the table; only fromRow fills it.
    std::optional<qint64> dbPaymentEntryId;
    QString shiftId;
    QString userId;
    QString customerId;
    QString currency;
    QString mode;
    QString modeOfPayment;
    double amount = 0;
    QString timestamp;

    [[nodiscard]] static POSPaymentEntryEntity fromDomainModel(const POSPaymentEntry &entry)
    {
        // The leading nullopt stands for the row id, and the rest follow the field order. Seven of
        // the values are text, so the compiler would not notice two of them exchanged.
        return {std::nullopt,  entry.shiftId,       entry.userId, entry.customerId, entry.currency,
                entry.mode,    entry.modeOfPayment, entry.amount, entry.timestamp};
    }

    [[nodiscard]] POSPaymentEntry toDomainModel() const
    {
        // One position shorter than the row: the list starts at shiftId and must follow the member
        // order of POSPaymentEntry.
        return {shiftId, userId, customerId, currency, mode, modeOfPayment, amount, timestamp};
    }

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("dbPaymentEntryId"), dbPaymentEntryId},
                {QStringLiteral("shiftId"), shiftId},
                {QStringLiteral("userId"), userId},
                {QStringLiteral("customerId"), customerId},
                {QStringLiteral("currency"), currency},
                {QStringLiteral("mode"), mode},
                {QStringLiteral("modeOfPayment"), modeOfPayment},
                {QStringLiteral("amount"), amount},
                {QStringLiteral("timestamp"), timestamp}};
    }

    [[nodiscard]] static POSPaymentEntryEntity fromRow(const SqlRow &row)
    {
        // Columns are found by name but land in the fields by position, so a new field needs its
        // line at the same place here as in the struct.
        return {row.optionalInteger(QStringLiteral("dbPaymentEntryId")),
                row.text(QStringLiteral("shiftId")),
                row.text(QStringLiteral("userId")),
                row.text(QStringLiteral("customerId")),
                row.text(QStringLiteral("currency")),
                row.text(QStringLiteral("mode")),
                row.text(QStringLiteral("modeOfPayment")),
                row.real(QStringLiteral("amount")),
                row.text(QStringLiteral("timestamp"))};
    }

    bool operator==(const POSPaymentEntryEntity &) const = default;
};
