/*
 * Converts between the server's quotation models and the cart's own types. Stored quotations and
 * validated drafts both become cart lines through serverLineValues, after localItemOf has found
 * the local item by its code; fromCartLine goes the other way and fills a draft line from a cart
 * line. applyTotalsTo is a separate step that writes the draft's totals into a cart, as
 * toQuotation returns lines alone.
 */
#include "quotation_models.h"

#include "pos_v3/domain_models/pos_cart.h"

#include <algorithm>
#include <cmath>

namespace
{
// The result refers into the list, which must outlive it and stay unchanged meanwhile. A missing
// item throws, so no line is built without one.
const POSItem &localItemOf(const QList<POSItem> &localItems, const QString &itemCode)
{
    const auto found = std::ranges::find(localItems, itemCode, &POSItem::id);
    if (found == localItems.end()) {
        throw OrderItemNotFoundError(itemCode);
    }
    return *found;
}

QList<CartLineTax> lineTaxes(const QList<SalesTax> &salesTaxes, const POSItem &localItem)
{
    QList<CartLineTax> taxes;
    // Each of the profile's sales taxes gives one line tax, in the same order; the local item's
    // taxes are passed along for its own rates.
    for (const SalesTax &salesTax : salesTaxes) {
        taxes.append(CartLineTax::fromSalesTax(salesTax, localItem.taxes));
    }
    return taxes;
}

/// What both kinds of server line give their cart line: quantity, rate, discount, unit and offer data.
template<typename Line>
CartLineValues serverLineValues(const Line &line, const TitledItem &currency, int lineNumber, const QString &unit,
                                QList<CartLineTax> taxes)
{
    // The unit is a parameter because the two line types name that field differently; the other
    // fields read here have the same names in both.
    CartLineValues values;
    values.currency = currency;
    // The sign of the quantity is kept, and the same number is stored as fetched, so the quantity
    // that came from the server stays known next to the entered one.
    values.enteredQuantity = line.quantity;
    values.fetchedQuantity = line.quantity;
    values.enteredDiscountValue = line.discountAmount;
    values.enteredRate = CartLine::rateBeforeDiscount(line.rate, line.discountAmount);
    values.lineNumber = lineNumber;
    values.lineTaxes = std::move(taxes);
    values.selectedUOM = unit;
    values.originPrice = line.priceListRate;
    // Either mark is enough: a line given as a whole, or one with a discounted quantity taken from
    // another source.
    values.isOfferLine = line.isGivenItem || line.discountedQuantityFrom.has_value();
    values.discountedQuantityFrom = line.discountedQuantityFrom;
    values.isGivenItem = line.isGivenItem;
    return values;
}
} // namespace

CartLinePtr QuotationItemOut::toReturnCartLine(const TitledItem &currency, const POSItem &localItem, int lineNumber,
                                               const QList<SalesTax> &salesTaxes) const
{
    CartLineValues values = serverLineValues(*this, currency, lineNumber, uom, lineTaxes(salesTaxes, localItem));
    // A line of the stored quotation is no new line: leaving its editor keeps it in the sale.
    values.isNew = false;
    values.returnedLineId = lineId;
    values.invoiceOfferId = invoiceOfferId;
    values.itemId = itemId;
    // The title is replaced on a copy, so the caller's local item keeps its own.
    POSItem item = localItem;
    item.title = title;
    return std::make_shared<CartLine>(std::move(item), priceListRate, std::move(values));
}

ReturnInvoice QuotationDetailsOut::toReturnInvoice(const QList<POSItem> &localItems,
                                                   const QList<SalesTax> &salesTaxes) const
{
    ReturnInvoice invoice{
        .id = id,
        .hasOffer = hasOffer,
        .grandTotal = grandTotal,
        .additionalDiscountPercentage = additionalDiscountPercentage,
        .outstandingAmount = grandTotal,
        .customer = customer.toDomainModel(),
    };
    // The index becomes the line number, starting at 0. If one item is missing, the exception
    // leaves this function and no partly filled invoice is returned.
    for (int i = 0; i < items.size(); ++i) {
        const QuotationItemOut &line = items.at(i);
        invoice.items.append(line.toReturnCartLine(currency, localItemOf(localItems, line.id), i, salesTaxes));
    }
    return invoice;
}

QuotationTransactionItemIn QuotationTransactionItemIn::fromCartLine(const CartLine &line)
{
    const CartLineValues &values = line.values();
    // Quantity, rate and unit go out as entered, with the discount apart, so the rate must not
    // have the discount taken off already. An empty row id stays empty and marks a line that is
    // new to the server.
    return {
        .idx = values.lineNumber,
        .rowId = values.rowId,
        .itemCode = line.id(),
        .quantity = line.enteredQuantity(),
        .rate = line.enteredRate(),
        .discountAmount = line.enteredDiscountValue(),
        .uom = line.selectedUOM(),
        .isGivenItem = values.isGivenItem,
        .discountedQuantityFrom = values.discountedQuantityFrom,
        .appliedOffers = values.invoiceOfferId,
    };
}

CartLinePtr QuotationTransactionItemOut::toReturnCartLine(const TitledItem &currency, const POSItem &localItem,
                                                          int lineNumber, const QList<SalesTax> &salesTaxes) const
{
    CartLineValues values =
        serverLineValues(*this, currency, lineNumber, unitOfMeasurement, lineTaxes(salesTaxes, localItem));
    // A draft line has no title or stored line id to hand over, so the local item is used with its
    // own title, and isNew keeps its default.
    values.invoiceOfferId = appliedOffers;
    return std::make_shared<CartLine>(localItem, priceListRate, std::move(values));
}

Quotation QuotationTransactionOut::toQuotation(const QList<POSItem> &localItems, const QList<SalesTax> &salesTaxes) const
{
    Quotation quotation;
    for (int i = 0; i < items.size(); ++i) {
        const QuotationTransactionItemOut &line = items.at(i);
        quotation.lines.append(line.toReturnCartLine(currency, localItemOf(localItems, line.itemCode), i, salesTaxes));
    }
    return quotation;
}

void QuotationTransactionOut::applyTotalsTo(POSCart &cart) const
{
    double taxTotal = 0;
    for (const DraftQuotationTaxOut &tax : taxes) {
        // Each amount loses its sign before it is added: -5 and 3 give 8, not 2.
        taxTotal += std::abs(tax.amount);
    }
    const double grand = std::abs(grandTotal);
    // The grand total is passed twice, since the draft has one figure for both arguments.
    cart.updateFetchedData(std::abs(additionalDiscountPercent), grand, grand, std::abs(netTotal), std::abs(itemsTotal),
                           taxTotal);
}
