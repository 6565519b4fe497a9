/*
 * Turns a cart into the request for a server draft and the server's draft back into cart lines,
 * and reads and names the quotation's files. For a rebuild, itemCodes tells which local items are
 * needed, and rebuildLines then pairs each server line with a cart line: a paired line goes
 * through answeredLine, the others through addedLine, and both start from draftLineValues. Nothing
 * is kept between calls, and file failures come back as translated text instead of exceptions.
 */
#include "quotation_rules.h"

#include "app/core/app_localizations.h"
#include "pos_v3/transactions/sales_transaction_rules.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace QuotationRules
{
namespace
{
/// What every rebuilt line takes from its server line.
CartLineValues draftLineValues(const QuotationTransactionItemOut &line, const POSItem &item,
                               const POSProfileData &profile, int lineNumber)
{
    // The quantity loses its sign, so -2 is entered as 2. The server's rate is already net of the
    // discount, which is why the rate before it is entered: a charged 90 with 10 off per unit is
    // entered as 100, and the discount then brings it back to 90.
    return CartLineValues{
        .currency = profile.currency,
        .enteredQuantity = std::abs(line.quantity),
        .enteredDiscountValue = line.discountAmount,
        .enteredRate = CartLine::rateBeforeDiscount(line.rate, line.discountAmount),
        .lineNumber = lineNumber,
        .lineTaxes = SalesTransactionRules::lineTaxesFor(item, profile),
        .selectedUOM = line.unitOfMeasurement,
        .serialNumber = line.serialNo,
        .batchCode = line.batchNo,
        .isNew = false,
        .isOfferLine = line.isOffered(),
        .discountedQuantityFrom = line.discountedQuantityFrom,
        .isGivenItem = line.isGivenItem,
        .invoiceOfferId = line.appliedOffers,
        .rowId = line.rowId,
    };
}

/// A server line on the cart line it answers for; the server sets no line limit on these.
CartLinePtr answeredLine(const QuotationTransactionItemOut &line, const CartLine &cartLine, POSItem item,
                         const POSProfileData &profile, int lineNumber)
{
    // The item is this function's own copy, so the changes below stay on this line and don't reach
    // the caller's items. The taxes are worked out here, before those changes.
    CartLineValues values = draftLineValues(line, item, profile, lineNumber);
    values.originPrice = SalesTransactionRules::rebuiltOriginPrice(cartLine, line.rate);
    values.expiryDate = cartLine.values().expiryDate;
    // The draft line has no expiry date or unit quantities, so both are carried over from the cart
    // line; otherwise a validation would lose them.
    values.lineUOMsWithQty = cartLine.values().lineUOMsWithQty;
    item.maxAllowedDiscountPercent = 0;
    item.defaultUOM = line.unitOfMeasurement;
    item.uoms = cartLine.item().uoms;
    return std::make_shared<CartLine>(std::move(item), line.priceListRate, std::move(values));
}

/// A line the server added; without a line limit from the server the item's own limit holds.
CartLinePtr addedLine(const QuotationTransactionItemOut &line, POSItem item, const POSProfileData &profile,
                      int lineNumber)
{
    CartLineValues values = draftLineValues(line, item, profile, lineNumber);
    values.itemId = line.itemCode;
    for (const OfferOut &offer : line.offers) {
        values.offers.append(offer.toDomain());
    }
    // The sign is dropped, so a limit of -15 holds as 15 percent.
    if (line.maxDiscountPercent) {
        item.maxAllowedDiscountPercent = std::abs(*line.maxDiscountPercent);
    }
    item.defaultUOM = line.unitOfMeasurement;
    // The local unit list is emptied, which leaves the server's unit as the line's default unit.
    item.uoms.clear();
    return std::make_shared<CartLine>(std::move(item), line.priceListRate, std::move(values));
}

QString translated(const char *key, const QStringList &arguments)
{
    return AppLocalizations::instance()->valueOfFormat(QString::fromLatin1(key), arguments);
}
} // namespace

QuotationTransactionIn draftRequest(const POSCart &cart, bool withLines, const DraftRequestInput &input)
{
    // The time is converted to UTC before it is written, so 14:00 at UTC+2 is sent as 12:00 with a
    // "Z" at the end.
    QuotationTransactionIn request{
        .shift = input.shift,
        .quotationId = input.quotationId,
        .customer = input.customer,
        .timestamp = input.now.toUTC().toString(Qt::ISODateWithMs),
        .currency = input.currency,
        .grandTotalDiscountPercentage = cart.discountPercent(),
        .grandTotalDiscountValue = cart.discountValue(),
        .csvFile = input.csvFile,
    };
    // Without lines the item list stays empty, but the cart's discount is still sent.
    if (withLines) {
        for (const CartLinePtr &line : cart.lines()) {
            request.items.append(QuotationTransactionItemIn::fromCartLine(*line));
        }
    }
    return request;
}

QStringList itemCodes(const QuotationTransactionOut &draft)
{
    QStringList codes;
    for (const QuotationTransactionItemOut &line : draft.items) {
        // A repeated code keeps its first place: lines with the codes A, B, A give A, B.
        if (!codes.contains(line.itemCode)) {
            codes.append(line.itemCode);
        }
    }
    return codes;
}

QList<CartLinePtr> rebuildLines(const QuotationTransactionOut &draft, const QList<CartLinePtr> &cartLines,
                                const QHash<QString, POSItem> &items, const POSProfileData &profile)
{
    QList<SalesTransactionRules::ServerLineIdentity> identities;
    // One identity per draft line, in the same order: the pairing is read below by the draft
    // line's index, so no line may be skipped here.
    for (const QuotationTransactionItemOut &line : draft.items) {
        identities.append({line.rowId, line.itemCode, line.unitOfMeasurement, line.batchNo, line.serialNo,
                           line.isOffered()});
    }
    const auto pairing = SalesTransactionRules::pairServerLines(identities, cartLines, &CartLineValues::rowId);
    QList<CartLinePtr> lines;
    for (qsizetype s = 0; s < draft.items.size(); ++s) {
        const QuotationTransactionItemOut &line = draft.items[s];
        // A code missing from the hash would give a default-constructed item without an error, so
        // the caller has to supply every code first.
        const POSItem item = items.value(line.itemCode);
        // Lines are numbered from 0 by their place in the draft; the server's own idx is not used.
        const int lineNumber = int(s);
        const auto cartIndex = pairing.cartIndexOf[s];
        // An empty cart index means that no cart line answers for this server line. Index 0 is a
        // valid pair, because the optional is tested and not the number in it.
        lines.append(cartIndex ? answeredLine(line, *cartLines[*cartIndex], item, profile, lineNumber)
                               : addedLine(line, item, profile, lineNumber));
    }
    return lines;
}

QString exportFileName(const QString &quotationId, bool isPdf)
{
    return quotationId + (isPdf ? u".pdf"_s : u".xlsx"_s);
}

std::expected<QByteArray, QString> readCsvFile(const QString &path)
{
    QFile file(path);
    // Opened without text mode, so line endings reach the server as they are in the file.
    if (!file.open(QIODevice::ReadOnly)) {
        return std::unexpected(translated("file_not_readable_format", {QFileInfo(path).fileName()}));
    }
    // One byte past the limit is enough to refuse the file without reading all of it.
    QByteArray bytes = file.read(MaxCsvFileBytes + 1);
    // A file of exactly 1048576 bytes passes; with one byte more the read returns 1048577 and the
    // file is refused. The message gives the limit in whole mebibytes, here 1.
    if (bytes.size() > MaxCsvFileBytes) {
        return std::unexpected(translated("csv_file_too_large_format",
                                          {QFileInfo(path).fileName(), QString::number(MaxCsvFileBytes / (1024 * 1024))}));
    }
    return bytes;
}

std::expected<QByteArray, QString> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::unexpected(translated("file_not_readable_format", {QFileInfo(path).fileName()}));
    }
    // Unlike readCsvFile this has no size limit: the whole file is held in memory.
    return file.readAll();
}
} // namespace QuotationRules
