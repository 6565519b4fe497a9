/*
 * Works out how much each payment method should hold when a shift closes, along with totals of
 * amounts and quantities. The entry point adds two sums for the same method id to the opening
 * amount, one from transactions and one from payment entries. Amounts stored as doubles pass
 * through m() into Money before they are added, whereas quantities stay plain doubles. Signs are
 * applied in the summing loops, so a single share is computed the same way for sales and returns.
 */
#include "pos_models_extensions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

POSShiftAmount calculateTotalInShiftForPaymentMethod(const POSShiftAmount &amount,
                                                     const std::vector<POSPaymentEntry> &paymentEntries,
                                                     const std::vector<POSTransaction> &transactions)
{
    const Money fromTransactions = POSTransactionsExtensions::getExpectedPaymentMethodClosingAmount(transactions, amount.id);
    const Money fromEntries = POSPaymentEntriesExtensions::getExpectedPaymentMethodClosingAmount(paymentEntries, amount.id);
    POSShiftAmount result = amount;
    // Opening 100, transactions 250 and a single "Pay" entry of 30 give 100 + 250 - 30 = 320.
    result.expectedClosingAmount = amount.openingAmount + fromTransactions + fromEntries;
    // Any invoice count already entered is discarded here, while the counted closing amount
    // carries over from the input.
    result.closingInvoices = 0;
    result.isReadOnly = false;
    return result;
}

namespace POSTransactionsExtensions
{
Money paymentMethodShare(const POSTransaction &transaction, const QString &paymentMethodId)
{
    Money paid;
    Money paidOtherwise;
    // One pass collects both sums, since the cash limit below needs to know what the other methods
    // paid. A method may occur in several payments.
    for (const POSPayment &payment : transaction.payments) {
        if (payment.paymentMethod.id == paymentMethodId) {
            paid = paid + m(payment.amount);
        } else {
            paidOtherwise = paidOtherwise + m(payment.amount);
        }
    }
    if (paymentMethodId != QLatin1StringView(CashPaymentMethodId)) {
        return paid;
    }
    // Change goes back from the till; what the other methods left of the total bounds the cash kept even
    // where a stored change is missing. A negative change is a return refunded for less than its total
    // (refunded - total): the cash paid out is the refund itself.
    const Money change = m(std::max(transaction.changeAmount, 0.0));
    // With a total of 100, card 60, cash 50 and change 10, both this and the limit below come to
    // 40. If the change was stored as 0, this is 50 and the limit brings it back to 40. A part
    // payment of 30 in cash alone stays 30, being under the limit of 100.
    const Money kept = paid - change;
    const Money leftByOthers = m(transaction.grandTotal) - paidOtherwise;
    return kept <= leftByOthers ? kept : leftByOthers;
}

Money getExpectedPaymentMethodClosingAmount(const std::vector<POSTransaction> &transactions,
                                            const QString &paymentMethodId)
{
    Money sum;
    for (const POSTransaction &transaction : transactions) {
        const Money share = paymentMethodShare(transaction, paymentMethodId);
        // A sale share of 80 and a return share of 30 leave 50.
        sum = transaction.transactionType == TransactionType::Returns ? sum - share : sum + share;
    }
    return sum;
}

double totalSoldItems(const std::vector<POSTransaction> &transactions)
{
    double sold = 0;
    for (const POSTransaction &transaction : transactions) {
        const double quantity = TransactionItemExtensions::totalQuantity(transaction.items);
        // The negation relies on return lines carrying positive quantities.
        sold += transaction.transactionType == TransactionType::Returns ? -quantity : quantity;
    }
    return sold;
}
} // namespace POSTransactionsExtensions

namespace POSPaymentEntriesExtensions
{
Money getExpectedPaymentMethodClosingAmount(const std::vector<POSPaymentEntry> &paymentEntries,
                                            const QString &paymentMethodId)
{
    Money sum;
    for (const POSPaymentEntry &entry : paymentEntries) {
        // The method id must match exactly, unlike the mode below, where "PAY" and "pay" both
        // subtract and anything else adds.
        if (entry.modeOfPayment != paymentMethodId) {
            continue;
        }
        const Money amount = m(entry.amount);
        sum = entry.mode.compare("Pay"_L1, Qt::CaseInsensitive) == 0 ? sum - amount : sum + amount;
    }
    return sum;
}
} // namespace POSPaymentEntriesExtensions

namespace POSShiftAmountsExtensions
{
Money totalClosingAmounts(const QList<POSShiftAmount> &amounts)
{
    Money sum;
    for (const POSShiftAmount &amount : amounts) {
        sum = sum + amount.closingAmount;
    }
    return sum;
}

Money expectedTotalClosingAmounts(const QList<POSShiftAmount> &amounts)
{
    Money sum;
    for (const POSShiftAmount &amount : amounts) {
        sum = sum + amount.expectedClosingAmount;
    }
    return sum;
}
} // namespace POSShiftAmountsExtensions

namespace TransactionItemExtensions
{
double totalQuantity(const QList<POSTransactionItem> &items)
{
    double quantity = 0;
    for (const POSTransactionItem &item : items) {
        quantity += item.quantity;
    }
    return quantity;
}
} // namespace TransactionItemExtensions
