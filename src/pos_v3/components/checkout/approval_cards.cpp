/*
 * Turns invoices and orders into the maps their cards are drawn from. A status function picks a
 * text or an id and finds its colour by comparison with fixed strings; the card builder spreads
 * that status into map entries and adds the remaining fields. Nothing is kept between calls, so a
 * card shows the row as it was when passed in. Labels leave here as keys, with QT_TR_NOOP marking
 * them for translation.
 */
#include "approval_cards.h"

#include "app/core/date_time_helper.h"
#include "pos_shared/amount_text.h"
#include "pos_v3/models/order_models.h"

using namespace Qt::StringLiterals;

namespace
{
// The literals carry an alpha byte, but this QColor constructor ignores it and makes the colour
// opaque.
const QColor Green(0xFF00BC35);
const QColor Red(0xFFFF2650);
const QColor Orange(0xFFEB5333);
const QColor Amber(0xFFF9AD42);

ApprovalCards::Status plain(const QString &text, const QColor &color)
{
    return {.key = {}, .text = text, .color = color};
}

QVariantMap statusEntries(const ApprovalCards::Status &status)
{
    return {{u"statusKey"_s, status.key}, {u"statusText"_s, status.text}, {u"statusColor"_s, status.color}};
}

QVariantMap cell(const QString &labelKey, const std::optional<QString> &value)
{
    // A missing value and an empty one look the same from here on. The empty amount marks the cell
    // as text, so no currency entries are added.
    return {{u"labelKey"_s, labelKey}, {u"value"_s, value.value_or(QString())}, {u"amount"_s, QString()}};
}

QVariantMap amountCell(const QString &labelKey, double amount, const TitledItem &currency)
{
    return {{u"labelKey"_s, labelKey},
            {u"value"_s, QString()},
            {u"amount"_s, amountText(amount)},
            {u"currencyId"_s, currency.id},
            {u"currencyTitle"_s, currency.title}};
}
} // namespace

namespace ApprovalCards
{
Status invoiceStatus(const InvoiceOut &invoice)
{
    // The title steps in when the approval status is unset; one that is set but empty is still
    // taken and ends as an empty orange text.
    const QString text = invoice.approvalStatus.value_or(invoice.status.title);
    if (text == "Waiting for Approval"_L1) {
        return {.key = QStringLiteral(QT_TR_NOOP("waiting_for_approval")), .text = {}, .color = Amber};
    }
    if (text == "Approved"_L1) {
        return {.key = QStringLiteral(QT_TR_NOOP("approved")), .text = {}, .color = Green};
    }
    if (text == "Rejected"_L1) {
        return {.key = QStringLiteral(QT_TR_NOOP("rejected")), .text = {}, .color = Red};
    }
    return plain(text, Orange);
}

QVariantMap invoiceCard(const InvoiceOut &invoice)
{
    QVariantMap card = statusEntries(invoiceStatus(invoice));
    // Merges into the status entries. insert() replaces equal keys, so a new field must not reuse
    // one of the three status names.
    card.insert({{u"id"_s, invoice.id},
                 {u"customerName"_s, invoice.customerName},
                 {u"grandTotal"_s, amountText(invoice.grandTotal)},
                 {u"currencyId"_s, invoice.currency.id},
                 {u"currencyTitle"_s, invoice.currency.title},
                 // The row carries its posting date only; it is shown under its own name.
                 {u"dateLabelKey"_s, QStringLiteral(QT_TR_NOOP("posting_date"))},
                 {u"date"_s, DateTimeHelper::formatDate(invoice.postingDate, u"yyyy-MM-dd"_s)}});
    return card;
}

Status orderPaymentStatus(const OrderOut &order)
{
    // The id picks the colour and the title is what is shown, so a reworded title keeps its
    // colour: id "Overdue" is red whatever its title says.
    const QString &id = order.status.id;
    if (id == "Paid"_L1) {
        return plain(order.status.title, Green);
    }
    if (id == "Overdue"_L1 || id == "Unpaid"_L1) {
        return plain(order.status.title, Red);
    }
    if (id == "Return"_L1) {
        return plain(order.status.title, Orange);
    }
    return plain(order.status.title, Amber);
}

Status orderApprovalStatus(const OrderOut &order)
{
    const QString text = order.approvalStatus.value_or(QString());
    if (text.isEmpty()) {
        return plain(u"NA"_s, Amber);
    }
    if (text == "Approved"_L1) {
        return plain(text, Green);
    }
    if (text == "Unpaid"_L1 || text == "Rejected"_L1) {
        return plain(text, Red);
    }
    // The capital F matters: "Waiting for Approval", the spelling invoiceStatus() matches, would
    // fall through to amber here.
    if (text == "Waiting For Approval"_L1) {
        return plain(text, Orange);
    }
    return plain(text, Amber);
}

std::optional<Status> orderPrepaymentStatus(const OrderOut &order)
{
    const QString text = order.prepaymentStatus.value_or(QString());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (text == "Prepayment Paid"_L1 || text == "Payment Paid"_L1) {
        return plain(text, Green);
    }
    if (text == "Request Prepayment"_L1) {
        return plain(text, Red);
    }
    return plain(text, Amber);
}

QVariantMap orderCard(const OrderOut &order, bool showApprovalStatus)
{
    QVariantMap card = statusEntries(showApprovalStatus ? orderApprovalStatus(order) : orderPaymentStatus(order));
    card.insert(u"chip"_s, showApprovalStatus);
    const auto prepayment = orderPrepaymentStatus(order);
    card.insert(u"prepaymentText"_s, prepayment ? prepayment->text : QString());
    // Without a prepayment status this is an invalid QColor, to go with the empty text.
    card.insert(u"prepaymentColor"_s, prepayment ? prepayment->color : QColor());
    // The conversion to local time can move the day: 22:30 UTC on a till three hours ahead shows
    // the next date. An invalid date gives an empty cell.
    const QString date = order.transactionDate.isValid()
        ? DateTimeHelper::formatDate(order.transactionDate.toLocalTime(), u"EEE, d MMM yyyy"_s)
        : QString();
    card.insert(u"cells"_s,
                QVariantList{cell(QStringLiteral(QT_TR_NOOP("order_number")), order.id),
                             cell(QStringLiteral(QT_TR_NOOP("posting_date")), date),
                             cell(QStringLiteral(QT_TR_NOOP("customer_name")), order.customerName),
                             cell(QStringLiteral(QT_TR_NOOP("customer_mobile")), order.customerMobile),
                             amountCell(QStringLiteral(QT_TR_NOOP("grand_total")), order.grandTotal, order.currency),
                             amountCell(QStringLiteral(QT_TR_NOOP("outstanding")), order.outstandingAmount,
                                        order.currency)});
    return card;
}
} // namespace ApprovalCards
