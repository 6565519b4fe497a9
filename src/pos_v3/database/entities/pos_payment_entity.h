/*
 * Converts a payment between its struct and its table row, tied to a transaction by
 * dbTransactionId.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <QString>

#include <array>
#include <optional>

/// One payment of a stored transaction.
struct POSPaymentEntity {
    static constexpr const char *Table = "POSPaymentEntity";
    static constexpr std::array PrimaryKey{"dbPaymentId"};

    // None for a payment that has no row id yet; toColumns lists the column even then.
    std::optional<qint64> dbPaymentId;
    qint64 dbTransactionId = 0;
    QString paymentMethod;
    double paidAmount = 0;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("dbPaymentId"), dbPaymentId},
                {QStringLiteral("dbTransactionId"), dbTransactionId},
                {QStringLiteral("paymentMethod"), paymentMethod},
                {QStringLiteral("paidAmount"), paidAmount}};
    }

    [[nodiscard]] static POSPaymentEntity fromRow(const SqlRow &row)
    {
        // Relies on the field order above, since the values are assigned by position and not by
        // name.
        return {row.optionalInteger(QStringLiteral("dbPaymentId")), row.integer(QStringLiteral("dbTransactionId")),
                row.text(QStringLiteral("paymentMethod")), row.real(QStringLiteral("paidAmount"))};
    }

    bool operator==(const POSPaymentEntity &) const = default;
};
