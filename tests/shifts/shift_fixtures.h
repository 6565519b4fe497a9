/*
 * Builds plain records in memory and stores nothing. The sales, payment entries and open shift all
 * carry the id SHIFT-0001, so they belong together as they stand. A test that opens a shift on the
 * fake site has to overwrite shiftId with the id found there before storing them.
 */
#pragma once

// Shifts, sales and payment entries as the shift tests store and compute them.

#include "pos_v3/domain_models/pos_shift.h"
#include "pos_v3/domain_models/pos_transaction.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace ShiftFixtures
{
using Payments = QList<std::pair<QString, double>>;

/// A completed sale (or return) of the shift "SHIFT-0001" with its payments, change and line quantities.
inline POSTransaction sale(double grandTotal, const Payments &payments, double change = 0,
                           TransactionType type = TransactionType::Sales, const QList<double> &quantities = {1})
{
    POSTransaction transaction;
    transaction.transactionType = type;
    transaction.shiftId = QStringLiteral("SHIFT-0001");
    transaction.userId = QStringLiteral("cashier@example.com");
    transaction.deviceId = QStringLiteral("device-1");
    transaction.timestamp = QDateTime::currentDateTimeUtc();
    transaction.currency = {QStringLiteral("SAR"), QStringLiteral("Saudi Riyal")};
    transaction.customer = {QStringLiteral("CUST-1"), QStringLiteral("Walk-in customer")};
    transaction.grandTotal = grandTotal;
    transaction.changeAmount = change;
    for (const auto &[method, amount] : payments) {
        // The method's name fills the first two fields of the payment's method, and the amount
        // paid stands beside it.
        transaction.payments.append({{method, method, 0}, amount});
    }
    // Lines are numbered from 1 and share one item, so {2, 3} gives two lines of ITEM-1 that
    // differ in quantity and number.
    int lineNumber = 1;
    for (const double quantity : quantities) {
        POSTransactionItem line;
        line.id = QStringLiteral("ITEM-1");
        line.title = QStringLiteral("Item");
        line.quantity = quantity;
        line.lineNumber = lineNumber++;
        transaction.items.append(line);
    }
    return transaction;
}

// Amounts and quantities are passed positive, as for a sale; the Returns type alone marks the
// direction.
inline POSTransaction refund(double grandTotal, const Payments &payments, const QList<double> &quantities = {1})
{
    return sale(grandTotal, payments, 0, TransactionType::Returns, quantities);
}

// The mode is the direction, such as Receive, and modeOfPayment the method, such as Cash. The
// timestamp is fixed, while sale() takes the current time.
inline POSPaymentEntry paymentEntry(const QString &mode, const QString &modeOfPayment, double amount)
{
    return {QStringLiteral("SHIFT-0001"), QStringLiteral("cashier@example.com"), QStringLiteral("CUST-1"),
            QStringLiteral("SAR"), mode, modeOfPayment, amount, QStringLiteral("2026-03-01T09:00:00.000Z")};
}

// The id is also the title and the method named in both counts; the type is separate, as with Card
// of type Bank.
inline POSShiftAmount shiftAmount(const QString &id, const QString &type, double opening)
{
    POSShiftAmount amount;
    amount.id = id;
    amount.title = id;
    amount.type = type;
    amount.openingAmount = Money::of(opening);
    amount.transactionCount.paymentMethod = id;
    amount.paymentEntryCount.paymentMethod = id;
    return amount;
}

/// "SHIFT-0001" of "Main POS": cash opened with 100 and a card method.
inline POSOpenShift openShift(bool separate = false, ProfileUser user = {true, true})
{
    return {QStringLiteral("SHIFT-0001"),
            {QStringLiteral("Main POS"), QStringLiteral("Main POS"), {QStringLiteral("SAR"), QStringLiteral("Saudi Riyal")},
             {shiftAmount(QStringLiteral("Cash"), QStringLiteral("Cash"), 100),
              shiftAmount(QStringLiteral("Card"), QStringLiteral("Bank"), 0)},
             user, separate},
            QStringLiteral("2026-03-01T08:00:00.000Z")};
}
} // namespace ShiftFixtures
