#pragma once

#include "pos_v3/models/order_models.h"

#include <QColor>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

/**
 * @class InvoiceCardData
 * One invoice as its card shows it: the values of its cells, its status line and which actions it has.
 */
struct InvoiceCardData {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    /// @brief The payment status's title and colour (the head row of the invoice list).
    Q_PROPERTY(QString statusTitle MEMBER statusTitle)
    Q_PROPERTY(QColor statusColor MEMBER statusColor)
    /// @brief The approval status ("NA" without one) and its colour (the head row of the cashier's list).
    Q_PROPERTY(QString approvalText MEMBER approvalText)
    Q_PROPERTY(QColor approvalColor MEMBER approvalColor)
    /// @brief The posting date in local time, "EEE, d MMM yyyy" in the interface language.
    Q_PROPERTY(QString postingDateText MEMBER postingDateText)
    Q_PROPERTY(QString customerName MEMBER customerName)
    /// @brief Empty without a mobile number (the card shows "NA").
    Q_PROPERTY(QString customerMobile MEMBER customerMobile)
    Q_PROPERTY(double grandTotal MEMBER grandTotal)
    Q_PROPERTY(QString currency MEMBER currency)
    /// @brief The grand total with two decimals, followed by the currency.
    Q_PROPERTY(QString grandTotalText READ grandTotalText)
    /// @brief The site address of the invoice's PDF.
    Q_PROPERTY(QUrl pdf MEMBER pdf)
    /// @brief The invoice may be returned (not a return itself).
    Q_PROPERTY(bool returnable MEMBER returnable)
    /// @brief The approval status is "Approved".
    Q_PROPERTY(bool approved MEMBER approved)
    /// @brief The invoice has an approval status.
    Q_PROPERTY(bool hasApprovalStatus MEMBER hasApprovalStatus)

public:
    QString id;
    QString statusTitle;
    QColor statusColor;
    QString approvalText;
    QColor approvalColor;
    QString postingDateText;
    QString customerName;
    QString customerMobile;
    double grandTotal = 0;
    QString currency;
    QUrl pdf;
    bool returnable = false;
    bool approved = false;
    bool hasApprovalStatus = false;
    InvoiceOut invoice;

    [[nodiscard]] static InvoiceCardData of(const InvoiceOut &invoice);
    [[nodiscard]] QString grandTotalText() const;
    bool operator==(const InvoiceCardData &) const = default;
};

/// How invoice and order cards look and what their actions open.
namespace InvoiceCardRules
{
/// Green for "Paid", red for "Overdue" and "Unpaid", orange for "Return", amber otherwise.
[[nodiscard]] QColor paymentStatusColor(const QString &statusId);
/// Green for "Approved", red for "Rejected", orange for "Waiting For Approval", amber otherwise.
[[nodiscard]] QColor approvalStatusColor(const std::optional<QString> &approvalStatus);
/// 3 cells a row in landscape or on a tablet, else 2.
[[nodiscard]] int cellsPerRow(bool landscapeOrTablet);
/// The rows five cells take, the last one padded.
[[nodiscard]] int rows(bool landscapeOrTablet);
/// The width-to-height ratio of a cell of the landscape grid for a screen of w × h.
[[nodiscard]] double aspectRatio(double width, double height);
/// The card offers "return": the caller gives a return action, allows it, and the invoice is no return.
[[nodiscard]] bool showsReturn(const InvoiceCardData &card, bool hasReturnAction, bool allowReturn);
/// The cashier's list: the approval line where there is an approval status; a return once approved.
[[nodiscard]] bool cashierShowsApproval(const InvoiceCardData &card);
[[nodiscard]] bool cashierAllowsReturn(const InvoiceCardData &card);
/// The PDF page's actions (id, title key): download, share, print, and with `print` also "view_invoice".
[[nodiscard]] QList<std::pair<QString, QString>> pdfActions(bool print);
} // namespace InvoiceCardRules
