#pragma once

#include "api/models/money.h"
#include "api/models/titled_item.h"
#include "pos_transaction.h"

#include <QList>
#include <QString>

#include <optional>

/// The user's two roles in a profile.
struct ProfileUser {
    bool cashier = false;
    bool sales = false;

    bool operator==(const ProfileUser &) const = default;
};

/// The amounts of one payment method in a shift (id "Cash" for cash).
struct POSShiftAmount {
    QString id;
    QString title;
    std::optional<QString> type;
    Money openingAmount;
    Money closingAmount;
    int closingInvoices = 0;
    Money expectedClosingAmount;
    PaymentMethodTransactionCount transactionsCount;
    PaymentMethodPaymentEntryCount paymentEntriesCount;
    bool isReadOnly = false;

    bool operator==(const POSShiftAmount &) const = default;
};

/// A POS profile as held in a shift.
struct POSProfile {
    QString id;
    QString title;
    TitledItem currency;
    QList<POSShiftAmount> shiftAmounts;
    ProfileUser user;
    bool separateCashierFromSalesUser = false;

    bool operator==(const POSProfile &) const = default;
};

/// The user's open shift; `time` is UTC ISO-8601 text when the open-shift feature made it.
struct POSOpenShift {
    QString id;
    POSProfile profile;
    QString time;

    bool operator==(const POSOpenShift &) const = default;
};
