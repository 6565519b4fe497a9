#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <optional>

struct InvoiceOut;
struct OrderOut;

/**
 * @namespace ApprovalCards
 * What the cards of the approval lists and order lists show, as maps their views bind to. A status is
 * either a translation key ("statusKey") or a text shown as it stands ("statusText"); colours are the
 * cards' status colours. Comparisons of status texts are exact, letter case included.
 */
namespace ApprovalCards
{
/// A coloured status: a translation key, or a text shown as it is.
struct Status {
    QString key;
    QString text;
    QColor color;
    bool operator==(const Status &) const = default;
};

/// The invoice card's status: the approval status, else the title of the invoice's status.
[[nodiscard]] Status invoiceStatus(const InvoiceOut &invoice);
/// Keys: statusKey, statusText, statusColor, id, customerName, grandTotal, currencyId, currencyTitle,
/// dateLabelKey, date. The date is the posting date ("yyyy-MM-dd") under the label "posting_date".
[[nodiscard]] QVariantMap invoiceCard(const InvoiceOut &invoice);

/// The order's payment status: the title of its status in the colour of its id.
[[nodiscard]] Status orderPaymentStatus(const OrderOut &order);
/// The order's approval status ("NA", untranslated, when there is none).
[[nodiscard]] Status orderApprovalStatus(const OrderOut &order);
/// The order's prepayment status, or none when it has none.
[[nodiscard]] std::optional<Status> orderPrepaymentStatus(const OrderOut &order);
/// Keys: statusKey, statusText, statusColor, chip (the status in a chip: the approval status),
/// prepaymentText, prepaymentColor (no prepaymentText without a prepayment status), and the six cells
/// as cells: a list of maps {labelKey, value, amount, currencyId, currencyTitle}, where a cell with an
/// amount shows it with its currency and a missing value is "" (the view shows the translation of "NA").
[[nodiscard]] QVariantMap orderCard(const OrderOut &order, bool showApprovalStatus);
} // namespace ApprovalCards
