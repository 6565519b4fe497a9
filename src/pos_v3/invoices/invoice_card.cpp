/*
 * Turns a server invoice into the ready-made values of its card and holds the rules for colours,
 * grid shape and offered actions. InvoiceCardData::of takes its colours from InvoiceCardRules, and
 * the return rules later read the flags it has set. The rules keep no state, so the same input
 * gives the same answer.
 */
#include "invoice_card.h"

#include "app/core/app_localizations.h"
#include "app/core/date_time_helper.h"
#include "pos_shared/amount_text.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{
const QColor Green(0x00, 0xBC, 0x35);
const QColor Red(0xFF, 0x26, 0x50);
const QColor Orange(0xEB, 0x53, 0x33);
const QColor Amber(0xF9, 0xAD, 0x42);
} // namespace

InvoiceCardData InvoiceCardData::of(const InvoiceOut &invoice)
{
    InvoiceCardData card;
    card.id = invoice.id;
    card.statusTitle = invoice.status.title;
    card.statusColor = InvoiceCardRules::paymentStatusColor(invoice.status.id);
    // A missing and an empty approval status are treated alike from here on: text "NA", no
    // approval flag, not approved.
    const QString approval = invoice.approvalStatus.value_or(QString());
    card.hasApprovalStatus = !approval.isEmpty();
    card.approvalText = approval.isEmpty() ? u"NA"_s : approval;
    card.approvalColor = InvoiceCardRules::approvalStatusColor(invoice.approvalStatus);
    card.approved = approval == "Approved"_L1;
    card.postingDateText = DateTimeHelper::formatDate(invoice.postingDate.toLocalTime(), u"EEE, d MMM yyyy"_s);
    card.customerName = invoice.customerName;
    card.customerMobile = invoice.customerMobile.value_or(QString());
    card.grandTotal = invoice.grandTotal;
    card.currency = invoice.currency.title;
    card.pdf = invoice.pdf;
    // The status id is compared, not the title, which is only shown.
    card.returnable = invoice.status.id != "Return"_L1;
    card.invoice = invoice;
    return card;
}

QString InvoiceCardData::grandTotalText() const
{
    // Without a currency the separating space is dropped as well.
    return currency.isEmpty() ? amountText(grandTotal) : amountText(grandTotal) + u' ' + currency;
}

namespace InvoiceCardRules
{
QColor paymentStatusColor(const QString &statusId)
{
    if (statusId == "Paid"_L1) {
        return Green;
    }
    if (statusId == "Overdue"_L1 || statusId == "Unpaid"_L1) {
        return Red;
    }
    // A status that is not listed here still gets a colour, amber.
    return statusId == "Return"_L1 ? Orange : Amber;
}

QColor approvalStatusColor(const std::optional<QString> &approvalStatus)
{
    const QString status = approvalStatus.value_or(QString());
    if (status == "Approved"_L1) {
        return Green;
    }
    if (status == "Rejected"_L1) {
        return Red;
    }
    return status == "Waiting For Approval"_L1 ? Orange : Amber;
}

int cellsPerRow(bool landscapeOrTablet)
{
    return landscapeOrTablet ? 3 : 2;
}

int rows(bool landscapeOrTablet)
{
    constexpr int Cells = 5;
    // Integer division rounded up: 3 cells a row give (5 + 2) / 3 = 2 rows, 2 cells a row give (5
    // + 1) / 2 = 3 rows.
    return (Cells + cellsPerRow(landscapeOrTablet) - 1) / cellsPerRow(landscapeOrTablet);
}

double aspectRatio(double width, double height)
{
    // The widths are tested from the largest down and each bound is exclusive, so the order
    // matters: 1300 exactly falls through to 2.5.
    if (width > 1550) {
        return 4;
    }
    if (width > 1300) {
        return 3;
    }
    if (width > 1200) {
        return 2.5;
    }
    if (width > 900) {
        // From here on the height counts too and must be above 0. A screen of 1000 × 700 gives 550
        // / (700 / 3), about 2.36; at 1000 × 800 the divisor is 3.5 and the ratio about 2.41.
        return 0.55 * width / (height / (height > 761 ? 3.5 : 3));
    }
    // For 800 × 600 this is 300 / 150 = 2.
    return 0.375 * width / (height / 4);
}

bool showsReturn(const InvoiceCardData &card, bool hasReturnAction, bool allowReturn)
{
    return hasReturnAction && allowReturn && card.returnable;
}

bool cashierShowsApproval(const InvoiceCardData &card)
{
    return card.hasApprovalStatus;
}

bool cashierAllowsReturn(const InvoiceCardData &card)
{
    // Approval alone is not enough: an approved invoice that is itself a return stays excluded.
    return card.approved && card.returnable;
}

QList<std::pair<QString, QString>> pdfActions(bool print)
{
    QList<std::pair<QString, QString>> actions{
        {u"DownloadPDF"_s, u"download"_s}, {u"SharePDF"_s, u"share"_s}, {u"PrintPDF"_s, u"print"_s}};
    if (print) {
        actions.append({u"ShowInvoice"_s, u"view_invoice"_s});
    }
    return actions;
}
} // namespace InvoiceCardRules
