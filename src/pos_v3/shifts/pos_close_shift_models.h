#pragma once

#include "api/json/json_model.h"
#include "pos_v3/domain_models/pos_shift.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

/// One payment method's closing in the "close_shift" request.
struct POSCloseShiftAmountInputModel {
    QString paymentMethod;
    /// The counted amount.
    double amount = 0;
    /// The method's payment count for cash, the invoices counted otherwise.
    int transactionsCount = 0;
    int paymentEntriesCount = 0;

    [[nodiscard]] static POSCloseShiftAmountInputModel fromDomainModel(const POSShiftAmount &amount);
    static auto jsonFields()
    {
        using M = POSCloseShiftAmountInputModel;
        return std::tuple{jsonField(u"payment_method", &M::paymentMethod), jsonField(u"amount", &M::amount),
                          jsonField(u"transactions_count", &M::transactionsCount),
                          jsonField(u"payment_entries_count", &M::paymentEntriesCount)};
    }
    bool operator==(const POSCloseShiftAmountInputModel &) const = default;
};

/// The body of "close_shift": the shift, the time in UTC, its counts and every method's closing in the
/// profile's order.
struct POSCloseShiftInputModel {
    QString openShiftId;
    QDateTime timestamp;
    int transactionsCount = 0;
    int paymentEntriesCount = 0;
    QList<POSCloseShiftAmountInputModel> closingAmounts;

    [[nodiscard]] static POSCloseShiftInputModel fromDomainModel(const POSOpenShift &shift, int transactionsCount,
                                                                 const QDateTime &time, int paymentEntriesCount);
    static auto jsonFields()
    {
        using M = POSCloseShiftInputModel;
        return std::tuple{jsonField(u"open_shift_id", &M::openShiftId), jsonField(u"timestamp", &M::timestamp),
                          jsonField(u"transactions_count", &M::transactionsCount),
                          jsonField(u"payment_entries_count", &M::paymentEntriesCount),
                          jsonField(u"closing_amounts", &M::closingAmounts)};
    }
    bool operator==(const POSCloseShiftInputModel &) const = default;
};

/// The data of "close_shift": an optional warning and the address of the closing report.
struct POSCloseShiftOutputModel {
    QString closeShiftId;
    std::optional<bool> withWarning;
    std::optional<QString> warningMessage;
    std::optional<QUrl> pdf;

    /// The warning to show: set and not empty.
    [[nodiscard]] std::optional<QString> warning() const;
    static auto jsonFields()
    {
        using M = POSCloseShiftOutputModel;
        return std::tuple{jsonField(u"close_shift_id", &M::closeShiftId), jsonField(u"with_warning", &M::withWarning),
                          jsonField(u"warning_message", &M::warningMessage), jsonField(u"pdf", &M::pdf)};
    }
    bool operator==(const POSCloseShiftOutputModel &) const = default;
};
