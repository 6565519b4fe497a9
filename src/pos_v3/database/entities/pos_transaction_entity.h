#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include <QString>

#include <array>
#include <optional>

/// A stored sale or return with its state flags; `timestamp` is UTC ISO-8601 text.
struct POSTransactionEntity {
    static constexpr const char *Table = "POSTransactionEntity";
    static constexpr std::array PrimaryKey{"dbTransactionId"};

    std::optional<qint64> dbTransactionId;
    std::optional<QString> transactionId;
    std::optional<QString> serverId;
    QString transactionType;
    QString shiftId;
    QString userId;
    QString deviceId;
    QString customerId;
    double grandTotal = 0;
    double changeAmount = 0;
    QString currency;
    QString timestamp;
    bool forceOnline = false;
    bool isDraft = true;
    bool isHeld = false;
    bool isReadOnly = false;
    std::optional<bool> isSynced;
    std::optional<bool> hasFailed;
    std::optional<QString> lastSync;
    std::optional<QString> deviceName;
    std::optional<QString> returnedInvoiceId;
    std::optional<QString> notes;
    std::optional<bool> needsReview;
    double grandTotalDiscountPercentage = 0;
    double grandTotalDiscountValue = 0;
    std::optional<bool> bypassGrandTotalDiscountValidations;
    std::optional<QString> dueDate;
    /// Its online submission left the till: the server may hold it even when no answer came.
    bool sentForSubmission = false;

    [[nodiscard]] SqlColumns toColumns() const;
    [[nodiscard]] static POSTransactionEntity fromRow(const SqlRow &row);

    bool operator==(const POSTransactionEntity &) const = default;
};
