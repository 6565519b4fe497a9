/*
 * Compares what was counted at shift closing with what was expected, and returns changed copies
 * instead of altering the object. Cash is judged by money, other types by their number of
 * invoices. calculateShiftAmounts has to run before counts are entered, because it sets the
 * expected amounts and resets the closing invoices.
 */
#include "pos_shift.h"

#include "pos_models_extensions.h"

#include <algorithm>

bool POSShiftAmount::isCash() const
{
    return type == QLatin1StringView(CashType);
}

Money POSShiftAmount::closingDifference() const
{
    // Positive when money is missing: 500 expected and 480 counted give 20, while a surplus comes
    // out negative.
    return expectedClosingAmount - closingAmount;
}

int POSShiftAmount::differenceInvoices() const
{
    return transactionCount.count - closingInvoices;
}

int POSShiftAmount::transactionsCount() const
{
    return isCash() ? transactionCount.count : closingInvoices;
}

bool POSShiftAmount::isMandatory() const
{
    // For a type other than cash, 5 closing invoices against 7 transactions make this true,
    // whatever the amounts say.
    return isCash() ? !(closingAmount == expectedClosingAmount) : closingInvoices != transactionCount.count;
}

POSShiftAmount POSShiftAmount::updateOpeningAmount(Money amount) const
{
    POSShiftAmount copy = *this;
    copy.openingAmount = amount;
    return copy;
}

POSShiftAmount POSShiftAmount::updateClosingAmount(Money amount) const
{
    POSShiftAmount copy = *this;
    copy.closingAmount = amount;
    return copy;
}

POSShiftAmount POSShiftAmount::updateClosingInvoices(int invoices) const
{
    POSShiftAmount copy = *this;
    copy.closingInvoices = invoices;
    return copy;
}

POSShiftAmount POSShiftAmount::updateClosingAmountBasedInvoiceNumber(int count) const
{
    // All or nothing: with 7 transactions a count of 7 takes the whole expected amount, and 6
    // yields an empty Money. The count itself is not stored; that is left to
    // updateClosingInvoices.
    return updateClosingAmount(count == transactionCount.count ? expectedClosingAmount : Money());
}

POSProfile POSProfile::calculateShiftAmounts(const std::vector<POSPaymentEntry> &paymentEntries,
                                             const std::vector<POSTransaction> &transactions) const
{
    POSProfile calculated = *this;
    for (POSShiftAmount &amount : calculated.shiftAmounts) {
        // Each expected amount is rebuilt from the opening amount, so repeated runs do not add up.
        amount = calculateTotalInShiftForPaymentMethod(amount, paymentEntries, transactions);
    }
    return calculated;
}

POSProfile POSProfile::updateShiftAmount(const POSShiftAmount &amount) const
{
    const auto found = std::ranges::find(shiftAmounts, amount.id, &POSShiftAmount::id);
    if (found == shiftAmounts.end()) {
        return *this;
    }
    POSProfile updated = *this;
    // The iterator belongs to this object's list, so its position is turned into an index before
    // writing to the copy.
    updated.shiftAmounts[found - shiftAmounts.begin()] = amount;
    return updated;
}

std::optional<POSShiftAmount> POSProfile::shiftAmount(const QString &id) const
{
    const auto found = std::ranges::find(shiftAmounts, id, &POSShiftAmount::id);
    return found == shiftAmounts.end() ? std::nullopt : std::optional(*found);
}

bool POSProfile::isSalesOnlyUser() const
{
    // False for everyone while the separation setting is off, even for a user with sales rights
    // alone.
    return separateCashierFromSalesUser && user.sales && !user.cashier;
}
