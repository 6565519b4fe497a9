#pragma once

#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_profile_data.h"
#include "pos_v3/quotation/models/quotation_models.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

/**
 * The rules of a quotation that need no server, screen or store: the request for a draft, the cart's
 * lines rebuilt from the server's draft, and the files the quotation reads and writes.
 */
namespace QuotationRules
{
/// The largest CSV file of lines that is sent to the server.
inline constexpr qint64 MaxCsvFileBytes = 1024 * 1024;

/// What a draft request carries beside the cart.
struct DraftRequestInput {
    QString shift;
    /// The draft it revises.
    std::optional<QString> quotationId;
    QString customer;
    QString currency;
    QDateTime now;
    /// Base64 of an uploaded CSV file.
    std::optional<QString> csvFile;
};

/// The body of "validate_quotation": the cart's discount and, with `withLines`, its lines in cart order.
[[nodiscard]] QuotationTransactionIn draftRequest(const POSCart &cart, bool withLines, const DraftRequestInput &input);

/// The item codes of the draft's lines, each once, in the draft's order.
[[nodiscard]] QStringList itemCodes(const QuotationTransactionOut &draft);

/// The cart's lines rebuilt from the draft, in its order. A server line pairs with the cart line whose
/// row it names, else with a user line of the same item, unit, batch and serial, else of the same item;
/// it keeps that line's units, expiry date, unit quantities and an origin price from its entered rate.
/// A server line without a pair (an offer's) is built from its item alone, with its offers. Every line
/// charges the server's rate: it holds the rate before its discount. `items` holds the local item of
/// every code of the draft.
[[nodiscard]] QList<CartLinePtr> rebuildLines(const QuotationTransactionOut &draft, const QList<CartLinePtr> &cartLines,
                                              const QHash<QString, POSItem> &items, const POSProfileData &profile);

/// The name an export is offered under: the quotation id with ".pdf" or ".xlsx".
[[nodiscard]] QString exportFileName(const QString &quotationId, bool isPdf);

/// The bytes of a picked CSV file, or the translated reason it is not sent: larger than MaxCsvFileBytes,
/// or unreadable.
[[nodiscard]] std::expected<QByteArray, QString> readCsvFile(const QString &path);
/// The bytes of a file, or the translated "file_not_readable_format".
[[nodiscard]] std::expected<QByteArray, QString> readFile(const QString &path);
} // namespace QuotationRules
