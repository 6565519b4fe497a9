#pragma once

#include "api/models/money.h"
#include "listing_models.h"
#include "payment_entry_state.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

/// A listing row that cannot be an unpaid invoice (a missing value, a number or date that does not read).
class UnpaidInvoiceRowError : public std::runtime_error
{
public:
    explicit UnpaidInvoiceRowError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

/**
 * The rules of a payment entry that need no server, store or screen: the unpaid-invoice query and rows,
 * the allocation, the totals and the checks before sending. Amounts are held in cents (Money).
 */
namespace PaymentEntryRules
{
/// Rows asked for in one load of unpaid invoices.
inline constexpr int InvoicePageSize = 9999;

/// The initial values of the unpaid-invoice listing's filters: the profile, the customer, the direction
/// and the unpaid statuses.
[[nodiscard]] QVariantMap unpaidInvoiceFilters(const QString &posProfile, const QString &customerId, POSPaymentMode mode);

/// The unpaid invoice of a "sales-invoice" listing row: id (also its title), "outstanding", "due_date"
/// (ISO 8601), the "pdf" link; the row must carry a "grand_total" number too. Throws UnpaidInvoiceRowError.
[[nodiscard]] POSUnpaidInvoice listingToInvoice(const ListingItemOut &row);

/**
 * What each document of `outstanding` (in ticking order) receives of `amount`, in cents. Walking in that
 * order, a document owed in the payment's direction (positive when receiving, negative when paying)
 * takes what remains, up to what it owes; a document owed the other way (a credit note when receiving)
 * adds, up to what remains, to what the later ones can take. Such credit is then kept only as far as the
 * documents owed in the payment's direction used it, the last ticked given back first, so the
 * allocations never add up to more than the amount, nor to less than nothing, and none exceeds what its
 * document owes.
 */
[[nodiscard]] QList<Money> allocations(const QList<double> &outstanding, double amount, POSPaymentMode mode);

/// The magnitude of the allocations' sum: what the entry settles.
[[nodiscard]] Money totalAllocatedAmount(const QList<POSUnpaidInvoice> &selected);
/// The amount less what it settles.
[[nodiscard]] Money unallocatedAmount(double enteredAmount, const QList<POSUnpaidInvoice> &selected);

/// Why the entry may not be sent, as a translation key: no amount, no reference for a mode that needs
/// one, and, unless a deposit, no invoices or none ticked; none when it may.
[[nodiscard]] std::optional<QString> refusalKey(const PaymentEntryState &state);

/// A typed amount as the amount field reads it (`PosControls::reportedAmount`): empty, not a number or
/// beyond the ceiling is 0; kept to cents.
[[nodiscard]] double enteredAmount(const QString &text);
} // namespace PaymentEntryRules
