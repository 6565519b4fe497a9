/*
 * Maps the opening amount of one payment method to a row and back. A row carries the number of its
 * shift, so a shift with three payment methods takes three rows sharing one dbShiftId.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <QString>

#include <array>
#include <optional>

/// The opening amount of one payment method in a shift.
struct POSShiftAmountEntity {
    static constexpr const char *Table = "POSShiftAmountEntity";
    static constexpr std::array PrimaryKey{"dbAmountId"};

    // Optional, unlike dbShiftId: an amount can exist before it has a row number, but it has to
    // name its shift.
    std::optional<qint64> dbAmountId;
    qint64 dbShiftId = 0;
    QString paymentMethod;
    double amount = 0;
    std::optional<QString> paymentType;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("dbAmountId"), dbAmountId},
                {QStringLiteral("dbShiftId"), dbShiftId},
                {QStringLiteral("paymentMethod"), paymentMethod},
                {QStringLiteral("amount"), amount},
                {QStringLiteral("paymentType"), paymentType}};
    }

    // The braces fill the fields in declaration order, so reordering the fields means reordering
    // these reads.
    [[nodiscard]] static POSShiftAmountEntity fromRow(const SqlRow &row)
    {
        return {row.optionalInteger(QStringLiteral("dbAmountId")), row.integer(QStringLiteral("dbShiftId")),
                row.text(QStringLiteral("paymentMethod")), row.real(QStringLiteral("amount")),
                row.optionalText(QStringLiteral("paymentType"))};
    }

    bool operator==(const POSShiftAmountEntity &) const = default;
};
