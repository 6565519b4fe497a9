#pragma once

#include "api/models/money.h"
#include "pos_shift.h"
#include "pos_transaction.h"

#include <QList>
#include <QString>

#include <vector>

/// The payment method whose change is given back from the till.
inline constexpr auto CashPaymentMethodId = "Cash";

/**
 * The expected closing amount of one payment method: its opening amount, plus what the shift's
 * transactions left of that method (returns subtracted), plus the shift's payment entries in it
 * ("Pay" entries subtracted). Every step is kept to cents.
 *
 * The transactions are the shift's own (completed sales and returns, on the server or still waiting to
 * be sent). The result keeps the amount's id, title, type, opening and counted amounts and counts, with
 * the expected amount set, no invoices counted and not read-only.
 */
[[nodiscard]] POSShiftAmount calculateTotalInShiftForPaymentMethod(const POSShiftAmount &amount,
                                                                   const std::vector<POSPaymentEntry> &paymentEntries,
                                                                   const std::vector<POSTransaction> &transactions);

namespace POSTransactionsExtensions
{
/// The method's share of one transaction, as positive money: every payment of the method is counted. For
/// "Cash" the change given back is taken off, and the share never exceeds what the other methods left of
/// the grand total (a split payment's change is never counted as cash kept).
[[nodiscard]] Money paymentMethodShare(const POSTransaction &transaction, const QString &paymentMethodId);
/// The transactions' sum of the method's shares, returns subtracted.
[[nodiscard]] Money getExpectedPaymentMethodClosingAmount(const std::vector<POSTransaction> &transactions,
                                                          const QString &paymentMethodId);
/// The quantities sold, returns subtracted; plain doubles in each line's own unit.
[[nodiscard]] double totalSoldItems(const std::vector<POSTransaction> &transactions);
} // namespace POSTransactionsExtensions

namespace POSPaymentEntriesExtensions
{
/// The entries in the method: "Pay" entries (any letter case) subtract, every other mode adds.
[[nodiscard]] Money getExpectedPaymentMethodClosingAmount(const std::vector<POSPaymentEntry> &paymentEntries,
                                                          const QString &paymentMethodId);
} // namespace POSPaymentEntriesExtensions

namespace POSShiftAmountsExtensions
{
/// The sum of the counted amounts.
[[nodiscard]] Money totalClosingAmounts(const QList<POSShiftAmount> &amounts);
/// The sum of the expected amounts.
[[nodiscard]] Money expectedTotalClosingAmounts(const QList<POSShiftAmount> &amounts);
} // namespace POSShiftAmountsExtensions

namespace TransactionItemExtensions
{
/// The lines' quantities added as stored.
[[nodiscard]] double totalQuantity(const QList<POSTransactionItem> &items);
} // namespace TransactionItemExtensions
