/*
 * Maps a shift to a row and back, column by column, with the field names as column names. The row
 * has its own number, dbShiftId, apart from the text shiftId. The three flags on cashier and POS
 * user are stored as they are; no rule between them is checked here.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <QString>

#include <array>
#include <optional>

/// A shift of a user under a POS profile; `timestamp` is the opening time as the caller gave it.
struct POSShiftEntity {
    static constexpr const char *Table = "POSShiftEntity";
    static constexpr std::array PrimaryKey{"dbShiftId"};

    // Empty while the shift has no row number; the key is this number, not shiftId.
    std::optional<qint64> dbShiftId;
    QString shiftId;
    QString userId;
    QString profileId;
    QString currency;
    QString timestamp;
    bool isClosed = false;
    bool separateCashierAndPosUser = false;
    bool cashier = false;
    bool posUser = false;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("dbShiftId"), dbShiftId},
                {QStringLiteral("shiftId"), shiftId},
                {QStringLiteral("userId"), userId},
                {QStringLiteral("profileId"), profileId},
                {QStringLiteral("currency"), currency},
                {QStringLiteral("timestamp"), timestamp},
                {QStringLiteral("isClosed"), isClosed},
                {QStringLiteral("separateCashierAndPosUser"), separateCashierAndPosUser},
                {QStringLiteral("cashier"), cashier},
                {QStringLiteral("posUser"), posUser}};
    }

    // Filled by position: five texts and then four flags stand side by side, so two swapped reads
    // of one type would compile and load, say, cashier into posUser. Keep this order equal to the
    // declaration order.
    [[nodiscard]] static POSShiftEntity fromRow(const SqlRow &row)
    {
        return {row.optionalInteger(QStringLiteral("dbShiftId")),
                row.text(QStringLiteral("shiftId")),
                row.text(QStringLiteral("userId")),
                row.text(QStringLiteral("profileId")),
                row.text(QStringLiteral("currency")),
                row.text(QStringLiteral("timestamp")),
                row.boolean(QStringLiteral("isClosed")),
                row.boolean(QStringLiteral("separateCashierAndPosUser")),
                row.boolean(QStringLiteral("cashier")),
                row.boolean(QStringLiteral("posUser"))};
    }

    bool operator==(const POSShiftEntity &) const = default;
};
