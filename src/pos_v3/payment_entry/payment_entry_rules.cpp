/*
 * Holds the calculations and checks behind a payment entry, working from the arguments given.
 * Listing rows are turned into invoices strictly, a bad row throwing UnpaidInvoiceRowError instead
 * of giving a partial invoice. Amounts keep their sign: positive is owed by the customer, negative
 * is credit, and the payment mode decides which of the two a payment settles. allocations spreads
 * the amount on that basis, and the totals are then summed from what the invoices hold.
 */
#include "payment_entry_rules.h"

#include "pos/pos_controls.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace
{
QString requiredValue(const ListingItemOut &row, const QString &fieldId)
{
    const std::optional<ListingItemPropertyOut> field = row.field(fieldId);
    if (!field || !field->value) {
        throw UnpaidInvoiceRowError(u"The invoice row "_s + row.idText() + u" has no "_s + fieldId + u" value"_s);
    }
    return *field->value;
}

// Reads in the C locale, so the result does not depend on the user's language, and refuses
// infinities and NaN, which would spoil later sums.
double numberValue(const ListingItemOut &row, const QString &fieldId)
{
    bool isNumber = false;
    const double value = QLocale::c().toDouble(requiredValue(row, fieldId).trimmed(), &isNumber);
    if (!isNumber || !std::isfinite(value)) {
        throw UnpaidInvoiceRowError(u"The "_s + fieldId + u" of the invoice row "_s + row.idText() + u" is not a number"_s);
    }
    return value;
}

int signOf(const Money &value)
{
    return value.value() > 0 ? 1 : (value.value() < 0 ? -1 : 0);
}

Money magnitude(const Money &value)
{
    return Money(std::abs(value.value()));
}

Money smaller(const Money &a, const Money &b)
{
    return a <= b ? a : b;
}
} // namespace

QVariantMap PaymentEntryRules::unpaidInvoiceFilters(const QString &posProfile, const QString &customerId,
                                                    POSPaymentMode mode)
{
    return {{u"pos_profile"_s, posProfile},
            {u"customer_id"_s, customerId},
            {u"mode"_s, QStringList{paymentModeName(mode)}},
            {u"status"_s, QStringList{u"Overdue"_s, u"Unpaid"_s, u"Partly Paid"_s, u"Credit Note Issued"_s}}};
}

POSUnpaidInvoice PaymentEntryRules::listingToInvoice(const ListingItemOut &row)
{
    if (!row.id) {
        throw UnpaidInvoiceRowError(u"An invoice row has no id"_s);
    }
    const double outstanding = numberValue(row, u"outstanding"_s);
    // Called for its check alone: a row without a numeric grand_total is refused, though the value
    // is not kept.
    numberValue(row, u"grand_total"_s);
    const QString dueText = requiredValue(row, u"due_date"_s);
    // A full date-time is tried first; a plain date is accepted as the start of that day in local
    // time.
    QDateTime dueDate = parseIsoDateTime(dueText).value_or(QDateTime());
    if (!dueDate.isValid()) {
        const QDate date = QDate::fromString(dueText.trimmed(), Qt::ISODate);
        if (!date.isValid()) {
            throw UnpaidInvoiceRowError(u"The due date of the invoice row "_s + *row.id + u" is not a date"_s);
        }
        dueDate = date.startOfDay();
    }
    const QList<ListingItemLinkOut> links = row.linkList();
    const auto pdf = std::ranges::find(links, u"pdf"_s, &ListingItemLinkOut::id);
    if (pdf == links.end()) {
        throw UnpaidInvoiceRowError(u"The invoice row "_s + *row.id + u" has no pdf link"_s);
    }
    return POSUnpaidInvoice(dueDate, *row.id, pdf->url, *row.id, outstanding);
}

// Returns one signed amount per document, in the order given, zeros included. Documents against
// the payment's direction add to what can be spent, so order matters: receiving 80 over -30, 100,
// 50 gives -30, 100, 10, which sums to 80. With 100 first, it takes the whole 80 and the credit
// gets 0.
QList<Money> PaymentEntryRules::allocations(const QList<double> &outstanding, double amount, POSPaymentMode mode)
{
    const int direction = mode == POSPaymentMode::Receive ? 1 : -1;
    // A negative amount counts as nothing to spend.
    Money remaining = Money(0) <= m(amount) ? m(amount) : Money();
    Money owedTaken;
    Money creditTaken;
    QList<Money> result;
    for (const double value : outstanding) {
        const Money owed = m(value);
        const int sign = signOf(owed);
        const Money taken = smaller(magnitude(owed), remaining);
        if (sign == direction) {
            remaining = remaining - taken;
            owedTaken = owedTaken + taken;
        } else if (sign != 0) {
            remaining = remaining + taken;
            creditTaken = creditTaken + taken;
        }
        result.append(Money::of(sign * taken.value()));
    }
    // Credit that no document owed in the payment's direction used would make the sum pass zero.
    Money unused = creditTaken - owedTaken;
    // Gives surplus credit back from the last document, so earlier credits stay used. Receiving 50
    // over -30, 20 first takes both in full; 10 of the credit is unused, so -30 becomes -20 and
    // the sum is 0.
    for (qsizetype index = result.size() - 1; index >= 0 && !(unused <= Money()); --index) {
        const int sign = signOf(result[index]);
        if (sign == 0 || sign == direction) {
            continue;
        }
        const Money giveBack = smaller(magnitude(result[index]), unused);
        result[index] = Money::of(sign * (magnitude(result[index]) - giveBack).value());
        unused = unused - giveBack;
    }
    return result;
}

Money PaymentEntryRules::totalAllocatedAmount(const QList<POSUnpaidInvoice> &selected)
{
    Money sum;
    for (const POSUnpaidInvoice &invoice : selected) {
        sum = sum + m(invoice.allocatedAmount->value());
    }
    // The sign is dropped after summing, so credits still reduce the total: -30, 100, 10 gives 80,
    // and a paid-out -40 shows as 40.
    return magnitude(sum);
}

Money PaymentEntryRules::unallocatedAmount(double enteredAmount, const QList<POSUnpaidInvoice> &selected)
{
    return m(enteredAmount) - totalAllocatedAmount(selected);
}

// Returns the localisation key of the first failed check, or nullopt when the entry may be sent. A
// reference of blanks counts as missing, invoices not loaded count like an empty list, and deposit
// mode skips both invoice checks.
std::optional<QString> PaymentEntryRules::refusalKey(const PaymentEntryState &state)
{
    if (m(state.enteredAmount) <= Money()) {
        return u"short_paid_amount"_s;
    }
    if (state.needsReference() && state.enteredReferenceNumber.trimmed().isEmpty()) {
        return u"reference_no_is_required"_s;
    }
    if (!state.isDepositMode && (!state.invoices || state.invoices->isEmpty())) {
        return u"no_unpaid_invoices"_s;
    }
    if (!state.isDepositMode && state.selectedInvoices.isEmpty()) {
        return u"invoices_allocation_is_required"_s;
    }
    return std::nullopt;
}

double PaymentEntryRules::enteredAmount(const QString &text)
{
    const double amount = PosControls::reportedAmount(text);
    // An amount beyond the ceiling is refused under its field and counts as none, so no total shows it.
    return Money::aboveCeiling(amount) ? 0 : m(amount).value();
}
