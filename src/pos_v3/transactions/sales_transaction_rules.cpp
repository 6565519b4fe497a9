/*
 * Decides payments, discounts, draft invoice take-over and held sales with free functions that
 * keep no state between calls; only takeOverDraftInvoice changes an object passed to it. For
 * storing, saleCheckInput gathers what profile and cart know, checkSale judges it, and saleRecord
 * copies cart and payments into a record without checking them again. For a server answer,
 * rebuildLinesFromDraftInvoice pairs server lines with cart lines and builds new ones, which
 * takeOverDraftInvoice then puts into the cart. heldItems and heldTransactionLine are the two
 * halves of holding a sale: what the first writes, the second turns back into cart lines.
 */
#include "sales_transaction_rules.h"

#include "api/models/money.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SalesTransactionRules
{
double computeMaxDiscount(double cartTotal, double maxDiscountPercent, double maxDiscountAmount)
{
    const double byPercent = cartTotal * maxDiscountPercent / 100;
    // Zero means "not set", so the smaller value wins only when both are set. A total of 200 with
    // 10 % and an amount of 15 gives min(20, 15) = 15; with an amount of 0 it gives max(20, 0) =
    // 20, where the minimum would wrongly forbid any discount.
    const double limit = byPercent != 0 && maxDiscountAmount != 0 ? std::min(byPercent, maxDiscountAmount)
                                                                   : std::max(byPercent, maxDiscountAmount);
    return Money::round(limit);
}

double changeAmount(double paid, double outstanding)
{
    // The sign of the outstanding amount is dropped, so a negative one counts by its size. Paid 50
    // against 42.50 gives 7.50; paid 40 gives -2.50, which becomes 0.
    return std::max(0.0, Money::round(paid - std::abs(outstanding)));
}

double assignRemaining(double selectedAmount, double outstanding, double totalPaid)
{
    // With 100 outstanding and 50 paid in total, 20 of it by the selected method, 50 remain and
    // the method goes to 70. Its own amount must already be part of the total paid, or it would be
    // counted twice.
    const double remaining = outstanding - totalPaid;
    return remaining > 0 ? selectedAmount + remaining : selectedAmount;
}

// The first failing check ends the method, so the order decides which message is reported. The
// rights are worked out only after every failure is ruled out.
SaleCheckOutcome checkSale(const SaleCheckInput &input)
{
    // A failed outcome leaves both rights at false, so read the failure before the rights. The
    // keys stay untranslated here; QT_TR_NOOP only marks them for the translation tools.
    const auto fail = [](QString key, QStringList arguments = {}) {
        return SaleCheckOutcome{.failure = SaleCheckFailure{std::move(key), std::move(arguments)}};
    };
    if (!input.hasCustomer) {
        return fail(QStringLiteral(QT_TR_NOOP("select_customer_first")));
    }
    // Each amount is tested before summing: a negative one could hide behind a larger positive
    // one, and NaN would slip through the comparisons below, which all yield false for it.
    const auto invalid = [](double amount) { return !std::isfinite(amount) || amount < 0; };
    if (std::ranges::any_of(input.paymentAmounts, invalid)) {
        return fail(QStringLiteral(QT_TR_NOOP("invalid_amount")));
    }
    const double paid = std::accumulate(input.paymentAmounts.cbegin(), input.paymentAmounts.cend(), 0.0);
    const double outstanding = std::abs(input.outstanding);
    // A sale may be paid over in cash, the excess given back as change; a card or a refund never pays
    // more than is due.
    const qint64 excess = Cents::of(paid) - Cents::of(outstanding);
    // With 80 due, 50 by card and 50 in cash leave an excess of 20, which the cash covers. 100 by
    // card alone has the same excess but no cash to give it back from, and is refused.
    const qint64 change = input.type == TransactionType::Sales ? Cents::of(input.cashPaid) : 0;
    if (paid < 0 || excess > change) {
        return fail(QStringLiteral(QT_TR_NOOP("invalid_amount")));
    }
    // Negative when paid short. Rounding first keeps floating-point noise below a cent from
    // counting as a short payment.
    const double remaining = Money::round(paid - outstanding);
    if (input.type == TransactionType::Sales && remaining < 0) {
        if (!input.allowPartialPayment) {
            return fail(QStringLiteral(QT_TR_NOOP("short_paid_amount")));
        }
        // A shortfall equal to the limit still passes: 100 due and 60 paid leaves 40, accepted
        // with a limit of 40 and refused with 39.
        if (-remaining > input.companyCreditLimit) {
            return fail(QStringLiteral(QT_TR_NOOP("exceeded_credit_limit_format")),
                        {QString::number(-remaining), QString::number(input.companyCreditLimit)});
        }
    }

    SaleCheckOutcome outcome;
    // Without a maximum a transaction discount is free only where the profile allows one at all.
    const bool hasMaximum = input.maxDiscount > 0;
    const bool aboveMaximum = hasMaximum ? input.discountValue > input.maxDiscount
                                         : input.discountValue > 0 && !input.allowGrandTotalDiscount;
    // An earlier approval covers any discount up to its amount. With a maximum of 10 and 12
    // approved, a discount of 12 needs no right, while 13 does.
    outcome.discountNeedsRight = aboveMaximum && input.discountValue > input.approvedDiscountAmount;
    outcome.restrictedReturnNeedsRight = input.type == TransactionType::Returns
        && std::ranges::any_of(input.lineItemGroups,
                               [&](const QString &group) { return input.restrictedReturnGroups.contains(group); });
    return outcome;
}

// Fills only what profile and cart can tell. The caller must still set the customer flag,
// payments, cash, credit limit, maximum and approved discount; left at its default, the customer
// flag alone makes checkSale fail.
SaleCheckInput saleCheckInput(TransactionType type, const POSProfileData &profile, const POSCart &cart)
{
    SaleCheckInput input;
    input.type = type;
    input.outstanding = cart.outstandingAmount();
    input.allowPartialPayment = profile.allowPartialPayment;
    input.discountValue = cart.discountValue();
    input.allowGrandTotalDiscount = profile.allowGrandTotalDiscount;
    for (const auto &group : profile.itemGroupsRestrictedInReturn) {
        input.restrictedReturnGroups.append(group.id);
    }
    for (const auto &line : cart.lines()) {
        input.lineItemGroups.append(line->item().itemGroup.id);
    }
    return input;
}

QString allowedDiscountText(double approvedDiscountAmount, double maxDiscount, const QString &currency)
{
    const double allowed = approvedDiscountAmount != 0 ? approvedDiscountAmount : maxDiscount;
    return QString::number(allowed, 'f', 2) + u' ' + currency;
}

// The profile's taxes drive the loop, so the list has one entry for each of them in their order,
// and is empty for a profile without sales taxes whatever the item carries.
QList<CartLineTax> lineTaxesFor(const POSItem &item, const POSProfileData &profile)
{
    QList<CartLineTax> taxes;
    for (const auto &salesTax : profile.salesTaxes) {
        taxes.append(CartLineTax::fromSalesTax(salesTax, item.taxes));
    }
    return taxes;
}

double rebuiltOriginPrice(const CartLine &cartLine, double serverRate)
{
    const auto unit = cartLine.selectedUnit();
    if (!unit || unit->conversionFactor == 0) {
        return serverRate;
    }
    // A box of 12 entered at 24 gives an origin price of 2 per stock unit. The check above keeps a
    // factor of 0 from being divided by.
    const double price = cartLine.enteredRate() / unit->conversionFactor;
    return price != 0 ? price : serverRate;
}

namespace
{
// Builds one cart line from a server line. `cartLine` is null for a line without a pair, so each
// use of it needs a fallback; `item` is a copy, so the changes below do not reach the caller's
// catalogue entry.
CartLinePtr serverLine(const DraftInvoiceItemOut &entry, const CartLine *cartLine, POSItem item,
                       const POSProfileData &profile, int lineNumber)
{
    const auto lineTaxes = lineTaxesFor(item, profile);
    // Quantities go into the line without their sign, here and for the entered quantity below: an
    // answer of -2 becomes 2.
    item.quantity = std::abs(item.quantity);
    item.drugInfo.reset();
    item.maxAllowedQtyPerTransaction.reset();
    item.maxAllowedDiscountPercent = std::abs(entry.maxDiscountPercent);
    item.defaultUOM = entry.unitOfMeasurement;
    // Units come from the paired cart line, not from the stored item; a line the server added gets
    // an empty list.
    item.uoms = cartLine ? cartLine->item().uoms : QList<ItemUnitOfMeasurement>{};
    CartLineValues values{
        .currency = profile.currency,
        .enteredQuantity = std::abs(entry.quantity),
        .enteredDiscountValue = entry.discountAmount,
        .enteredRate = CartLine::rateBeforeDiscount(entry.rate, entry.discountAmount),
        .lineNumber = lineNumber,
        .lineTaxes = lineTaxes,
        .selectedUOM = entry.unitOfMeasurement,
        .serialNumber = entry.serialNumber,
        .batchCode = entry.batchNumber,
        .returnedLineId = entry.returnedLineId,
        .isNew = false,
        .isOfferLine = entry.isGivenItem || entry.discountedQuantityFrom.has_value(),
        .itemId = entry.itemId,
        .discountedQuantityFrom = entry.discountedQuantityFrom,
        .isGivenItem = entry.isGivenItem,
        .invoiceOfferId = entry.invoiceOfferId,
        .pickingLocation = entry.pickingLocation,
    };
    for (const auto &offer : entry.offers) {
        values.offers.append(offer.toDomain());
    }
    // What offers add to a line's discount comes and goes with them; the user's own stays.
    if (const double own = cartLine ? cartLine->ownDiscountValue() : 0; own != values.enteredDiscountValue) {
        // If the user gave 2 and the answer says 5, the line holds 5 as its discount and 2 as the
        // user's own. On a line without a pair the own part is 0, so the whole discount belongs to
        // the offers. When both are equal the field stays unset.
        values.ownDiscountValue = own;
    }
    if (cartLine) {
        values.expiryDate = cartLine->values().expiryDate;
        values.lineUOMsWithQty = cartLine->values().lineUOMsWithQty;
        values.originPrice = rebuiltOriginPrice(*cartLine, entry.rate);
        // The server's reference to the returned line wins; the cart's is only the fallback, so
        // that a return keeps its link when the answer omits it.
        if (!values.returnedLineId) {
            values.returnedLineId = cartLine->values().returnedLineId;
        }
    }
    return std::make_shared<CartLine>(std::move(item), entry.priceListRate, std::move(values));
}
} // namespace

// Runs three passes from the strictest match to the loosest, each over all server lines before the
// next begins. For new cart lines "A, box" and "A, piece" answered as "A, piece" and "A, box", the
// second pass pairs both correctly; matching by item alone first would have swapped them.
ServerLinePairing pairServerLines(const QList<ServerLineIdentity> &serverLines, const QList<CartLinePtr> &cartLines,
                                  std::optional<QString> CartLineValues::*cartServerLineId)
{
    ServerLinePairing pairing;
    // Every slot starts empty, and a server line no pass can match keeps its empty slot.
    pairing.cartIndexOf.resize(serverLines.size());
    // Shared by all passes, so a cart line used in one is not given away again in a later one.
    QList<bool> taken(cartLines.size(), false);
    const auto pairEach = [&](auto matches) {
        for (qsizetype s = 0; s < serverLines.size(); ++s) {
            if (pairing.cartIndexOf[s]) {
                continue;
            }
            for (qsizetype c = 0; c < cartLines.size(); ++c) {
                if (!taken[c] && matches(serverLines[s], *cartLines[c])) {
                    taken[c] = true;
                    pairing.cartIndexOf[s] = c;
                    break;
                }
            }
        }
    };
    // A line the server answered for before carries the server's line id.
    pairEach([&](const ServerLineIdentity &server, const CartLine &cart) {
        // An empty server id must not match, or it would pair with a cart line whose stored id is
        // an empty string.
        return !server.serverLineId.isEmpty() && cart.values().*cartServerLineId == server.serverLineId;
    });
    // Lines added since then are matched by what they sell; offer lines are the server's to give.
    const auto isUserLine = [&](const CartLine &cart) {
        // A cart line that already has a server id stays out of the later passes, even when the
        // answer no longer names that id. It then counts as unanswered instead of taking over
        // another line's answer.
        return !(cart.values().*cartServerLineId) && !cart.values().isOfferLine;
    };
    const auto sameSaleData = [](const ServerLineIdentity &server, const CartLine &cart) {
        return server.unit == cart.selectedUOM() && server.batch == cart.values().batchCode
            && server.serial == cart.values().serialNumber;
    };
    pairEach([&](const ServerLineIdentity &server, const CartLine &cart) {
        return !server.offered && isUserLine(cart) && server.itemCode == cart.id() && sameSaleData(server, cart);
    });
    // Catches lines whose unit, batch or serial differs in the answer, among those the exact pass
    // left over.
    pairEach([&](const ServerLineIdentity &server, const CartLine &cart) {
        return !server.offered && isUserLine(cart) && server.itemCode == cart.id();
    });
    for (qsizetype c = 0; c < cartLines.size(); ++c) {
        // Unmatched offer lines are not reported, so they drop out of the rebuilt cart: the server
        // no longer gives them.
        if (!taken[c] && !cartLines[c]->values().isOfferLine) {
            pairing.unansweredCartLines.append(c);
        }
    }
    return pairing;
}

ServerLinePairing pairDraftInvoiceLines(const QList<DraftInvoiceItemOut> &serverLines,
                                        const QList<CartLinePtr> &cartLines)
{
    QList<ServerLineIdentity> identities;
    for (const auto &entry : serverLines) {
        // The values are matched to the fields by position: `itemId` is the server's line id and
        // `id` the item code. Both are strings, so swapping them would still compile but break the
        // pairing.
        identities.append({entry.itemId, entry.id, entry.unitOfMeasurement, entry.batchNumber, entry.serialNumber,
                           entry.isGivenItem || entry.discountedQuantityFrom.has_value()});
    }
    return pairServerLines(identities, cartLines, &CartLineValues::itemId);
}

DraftInvoiceLines rebuildLinesFromDraftInvoice(const DraftInvoiceOut &invoice, const QList<CartLinePtr> &cartLines,
                                               const QHash<QString, POSItem> &items, const POSProfileData &profile)
{
    DraftInvoiceLines result;
    // All missing codes are collected before anything is built, each named once even if several
    // lines sell the item, so the caller learns of them together.
    for (const auto &entry : invoice.items) {
        if (!items.contains(entry.id) && !result.missingItems.contains(entry.id)) {
            result.missingItems.append(entry.id);
        }
    }
    if (!result.missingItems.isEmpty()) {
        return result;
    }
    const auto pairing = pairDraftInvoiceLines(invoice.items, cartLines);
    for (qsizetype s = 0; s < invoice.items.size(); ++s) {
        const auto &entry = invoice.items[s];
        const auto cartIndex = pairing.cartIndexOf[s];
        // The raw pointer is only borrowed while `cartLines` holds the line; serverLine reads from
        // it and keeps no reference.
        const CartLine *cartLine = cartIndex ? cartLines[*cartIndex].get() : nullptr;
        // The size before appending serves as the line number, so rebuilt lines count from 0 in
        // the server's order.
        result.lines.append(serverLine(entry, cartLine, items.value(entry.id), profile, int(result.lines.size())));
    }
    for (const qsizetype c : pairing.unansweredCartLines) {
        // The same line object is carried over, not a copy.
        result.lines.append(cartLines[c]);
    }
    result.hasUnansweredLines = !pairing.unansweredCartLines.isEmpty();
    return result;
}

bool lowersMaxDiscount(double cartTotal, double oldPercent, double oldAmount, double newPercent, double newAmount)
{
    // With a total of 200, going from 10 % to 5 % lowers the maximum from 20 to 10 and yields
    // true. An equal maximum yields false, while an answer without any maximum counts as 0 and so
    // as lower than a positive one.
    return computeMaxDiscount(cartTotal, std::abs(newPercent), std::abs(newAmount))
        < computeMaxDiscount(cartTotal, oldPercent, oldAmount);
}

// False can mean two things: with missing items the cart is untouched, with unanswered lines it
// already holds the rebuilt lines but not the server's totals.
bool takeOverDraftInvoice(POSCart &cart, const DraftInvoiceOut &invoice, const DraftInvoiceLines &rebuilt)
{
    if (!rebuilt.missingItems.isEmpty()) {
        return false;
    }
    cart.replaceLines(rebuilt.lines);
    if (rebuilt.hasUnansweredLines) {
        cart.clearFetchedData();
        return false;
    }
    invoice.applyTotalsTo(cart);
    return true;
}

POSTransaction saleRecord(const SaleRecordInput &input, const POSProfileData &profile, const POSCart &cart,
                          const QList<LocalizedObject> &payments)
{
    POSTransaction record;
    record.serverId = input.serverId;
    record.transactionType = input.type;
    record.shiftId = input.shiftId;
    record.userId = input.userId;
    record.customer = input.customer.toTitledItem();
    record.deviceId = input.deviceId;
    record.deviceName = profile.deviceName;
    record.timestamp = input.timestamp;
    record.currency = profile.currency;
    // Stored without its sign; `transactionType` tells a return from a sale.
    record.grandTotal = std::abs(cart.grandTotal());
    double paid = 0;
    for (const auto &payment : payments) {
        paid += payment.amount;
        record.payments.append({payment, payment.amount});
    }
    // Computed from the sum of all payments, so it must follow the loop above.
    record.changeAmount = changeAmount(paid, cart.outstandingAmount());
    for (const auto &line : cart.lines()) {
        record.items.append(POSTransactionItem::fromTableItem(*line));
    }
    record.forceOnline = profile.forceOnlineMode;
    record.notes = input.notes;
    record.needsReview = input.needsReview;
    record.balanceBefore = input.balanceBefore;
    record.grandTotalDiscountPercentage = cart.discountPercent();
    record.grandTotalDiscountValue = cart.discountValue();
    record.bypassGrandTotalDiscountValidations = profile.allowSupervisorToBypassInvoiceGrandTotalDiscount;
    record.dueDate = input.dueDate;
    record.salesPerson = input.salesPerson;
    return record;
}

QList<POSTransactionItem> heldItems(const POSCart &cart)
{
    QList<POSTransactionItem> items;
    for (const POSCart::UserLine &user : cart.userLines()) {
        POSTransactionItem item = POSTransactionItem::fromTableItem(*user.line);
        // The line's own quantity and discount may include what offers did, so both are
        // overwritten. If an offer moved 1 of 3 pieces to another line, 3 is held, not 2.
        item.quantity = user.quantity;
        item.discountValue = user.line->ownDiscountValue();
        items.append(item);
    }
    return items;
}

CartLinePtr heldTransactionLine(const POSItem &item, const POSTransactionItem &storedLine,
                                const POSProfileData &profile, int lineNumber)
{
    // Taxes, units and the minimum selling rate come from the item and profile as they are now;
    // rate, origin price, unit, batch and serial come from the held line, so the sale resumes at
    // the price it was held with.
    auto line = CartLine::fromItem(lineTaxesFor(item, profile), profile.currency, item, lineNumber,
                                   item.minimumSellingRate,
                                   {.batchCode = storedLine.batchNumber,
                                    .enteredRate = storedLine.rate,
                                    .originPrice = storedLine.basePrice,
                                    .selectedUOM = storedLine.selectedUOM,
                                    .serialNumber = storedLine.serialNumber,
                                    .uoms = item.uoms});
    // The stored rate is that of the held unit (a box, not one piece): it is the line's base rate too,
    // the rate the server is sent and the line editor takes a discount from.
    line->setBaseRate(storedLine.rate);
    line->setEnteredRate(storedLine.rate);
    // Quantity and discount are not among the values passed above, so they have to be set here.
    line->setEnteredQuantity(storedLine.quantity);
    line->setEnteredDiscountValue(storedLine.discountValue);
    // A stored line, not one being added: leaving its editor keeps it in the sale.
    line->markNotNew();
    return line;
}

std::optional<double> heldOriginPrice(const CartLine &line)
{
    const auto unit = line.selectedUnit();
    if (!unit || unit->conversionFactor == 0) {
        return line.values().originPrice;
    }
    // A base rate of 24 for a box of 12 gives 2. Unlike rebuiltOriginPrice this starts from the
    // base rate, not the entered one, and a result of 0 is kept.
    return line.baseRate() / unit->conversionFactor;
}
} // namespace SalesTransactionRules
