/*
 * Builds the card value of a sales order by copying its fields and choosing three colours. The
 * colours come from InvoiceCardRules, so orders and invoices share one palette; the helpers here
 * only map an order's own status words to those the rules are asked about. Missing optional texts
 * become empty strings.
 */
#include "order_card.h"

#include "app/core/date_time_helper.h"
#include "invoice_card.h"

using namespace Qt::StringLiterals;

namespace
{
/// Paid prepayments are green, a requested prepayment red, anything else ("Request Payment" too) amber.
QColor prepaymentStatusColor(const QString &status)
{
    // Asks for the colour of "Paid" instead of naming a green here, so a change of the palette
    // reaches both cards.
    if (status == "Prepayment Paid"_L1 || status == "Payment Paid"_L1) {
        return InvoiceCardRules::paymentStatusColor(u"Paid"_s);
    }
    if (status == "Request Prepayment"_L1) {
        return InvoiceCardRules::paymentStatusColor(u"Unpaid"_s);
    }
    return InvoiceCardRules::paymentStatusColor(QString());
}

/// An order's approval: an unpaid one is red, where an invoice's is amber.
QColor approvalStatusColor(const std::optional<QString> &status)
{
    // An order without an approval status never equals "Unpaid" and goes on to the invoice rule.
    if (status == u"Unpaid"_s) {
        return InvoiceCardRules::paymentStatusColor(u"Unpaid"_s);
    }
    return InvoiceCardRules::approvalStatusColor(status);
}
} // namespace

OrderCardData OrderCardData::of(const OrderOut &order)
{
    const QString prepayment = order.prepaymentStatus.value_or(QString());
    // The colour follows the status id, while the card shows its title.
    return {.id = order.id,
            .customerName = order.customerName,
            .customerMobile = order.customerMobile.value_or(QString()),
            .statusTitle = order.status.title,
            .statusColor = InvoiceCardRules::paymentStatusColor(order.status.id),
            .approvalStatus = order.approvalStatus.value_or(QString()),
            .approvalColor = approvalStatusColor(order.approvalStatus),
            .prepaymentStatus = prepayment,
            .prepaymentColor = prepaymentStatusColor(prepayment),
            .grandTotal = order.grandTotal,
            .outstandingAmount = order.outstandingAmount,
            .currency = order.currency.title,
            .dateText = DateTimeHelper::formatDate(order.transactionDate.toLocalTime(), u"EEE, d MMM yyyy"_s)};
}
