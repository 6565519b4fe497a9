#pragma once

#include "api/models/money.h"
#include "api/models/titled_item.h"
#include "pos_transaction.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

/// The user's two roles in a profile.
struct ProfileUser {
    bool cashier = false;
    bool sales = false;

    bool operator==(const ProfileUser &) const = default;
};

/**
 * @class POSShiftAmount
 * The amounts of one payment method in a shift (id "Cash" for cash). A method of the type "Cash" is
 * closed by counting money, every other one by counting its invoices (card slips and the like). Every
 * operation returns a new value.
 */
struct POSShiftAmount {
    static constexpr auto CashType = "Cash";

    QString id;
    QString title;
    std::optional<QString> type;
    Money openingAmount;
    /// The counted amount.
    Money closingAmount;
    /// The invoices counted at close (methods other than cash).
    int closingInvoices = 0;
    Money expectedClosingAmount;
    /// The method's payments among the shift's transactions.
    PaymentMethodTransactionCount transactionCount;
    /// The method's payment entries in the shift.
    PaymentMethodPaymentEntryCount paymentEntryCount;
    /// The opening amount may not be edited.
    bool isReadOnly = false;

    /// The type is "Cash": closed by counting money.
    [[nodiscard]] bool isCash() const;
    /// Expected less counted: positive when less was counted than expected.
    [[nodiscard]] Money closingDifference() const;
    /// The method's payment count less the invoices counted.
    [[nodiscard]] int differenceInvoices() const;
    /// What the closing reports as the method's count: the payment count for cash, else the invoices counted.
    [[nodiscard]] int transactionsCount() const;
    /// Still to be settled: for cash the counted amount differs from the expected one, for other
    /// methods the invoices counted differ from the payment count.
    [[nodiscard]] bool isMandatory() const;

    [[nodiscard]] POSShiftAmount updateOpeningAmount(Money amount) const;
    [[nodiscard]] POSShiftAmount updateClosingAmount(Money amount) const;
    [[nodiscard]] POSShiftAmount updateClosingInvoices(int invoices) const;
    /// The counted amount becomes the expected one when the count equals the payment count, else 0;
    /// the invoices counted stay as they were.
    [[nodiscard]] POSShiftAmount updateClosingAmountBasedInvoiceNumber(int count) const;

    bool operator==(const POSShiftAmount &) const = default;
};

/// A POS profile as held in a shift: its payment methods' amounts in the server's order.
struct POSProfile {
    QString id;
    QString title;
    TitledItem currency;
    QList<POSShiftAmount> shiftAmounts;
    ProfileUser user;
    bool separateCashierFromSalesUser = false;

    /// The profile with each amount's expected closing amount computed from the shift's payment
    /// entries and transactions (calculateTotalInShiftForPaymentMethod), in the same order.
    [[nodiscard]] POSProfile calculateShiftAmounts(const std::vector<POSPaymentEntry> &paymentEntries,
                                                   const std::vector<POSTransaction> &transactions) const;
    /// The profile with the first amount of the same id replaced; itself when no amount has that id.
    [[nodiscard]] POSProfile updateShiftAmount(const POSShiftAmount &amount) const;
    /// The amount with this id; none when the profile has none.
    [[nodiscard]] std::optional<POSShiftAmount> shiftAmount(const QString &id) const;
    /// The user counts nothing at close: a sales user who is not a cashier of a profile that separates the two.
    [[nodiscard]] bool isSalesOnlyUser() const;

    bool operator==(const POSProfile &) const = default;
};

/// The user's open shift; `timestamp` is its opening time as UTC ISO-8601 text.
struct POSOpenShift {
    /// The server's id of the shift.
    QString id;
    POSProfile profile;
    QString timestamp;

    bool operator==(const POSOpenShift &) const = default;
};
