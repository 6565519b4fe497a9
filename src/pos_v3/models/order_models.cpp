/*
 * Turns decoded server orders and invoices into the domain objects the cart works with. Each line
 * is matched by item code to a local catalogue item, which supplies the descriptive data, while
 * prices, quantities and offer data come from the server line. Both conversions share the helpers
 * in the anonymous namespace and then add their own fields. They differ on an item the catalogue
 * lacks: an order fails as a whole, an invoice drops that line.
 */
#include "order_models.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
/// The local item of a line's item code, if the catalogue has it.
const POSItem *findLocalItem(const QList<POSItem> &localItems, const QString &itemCode)
{
    // Linear search; when two items share a code, the first one wins.
    const auto found = std::ranges::find(localItems, itemCode, &POSItem::id);
    // The pointer aims into the caller's list, so it is valid only while that list lives
    // unchanged.
    return found == localItems.end() ? nullptr : &*found;
}

QList<CartLineTax> lineTaxes(const QList<SalesTax> &salesTaxes, const POSItem &localItem)
{
    QList<CartLineTax> taxes;
    // One entry per sales tax, in the same order; the item's own taxes are only handed over for
    // the conversion and add no entries themselves.
    for (const SalesTax &salesTax : salesTaxes) {
        taxes.append(CartLineTax::fromSalesTax(salesTax, localItem.taxes));
    }
    return taxes;
}

/// The catalogue data a line keeps of its local item; units, drug data, alternatives, batches and
/// the quantity limit stay behind.
POSItem lineItem(const POSItem &localItem, const QString &code, const QString &title)
{
    POSItem item;
    // Code and title come from the server line, so the cart shows the title the document was sold
    // under even if the catalogue has since renamed the item.
    item.id = code;
    item.title = title;
    item.itemGroup = localItem.itemGroup;
    item.imageUrl = localItem.imageUrl;
    item.maxAllowedDiscountPercent = localItem.maxAllowedDiscountPercent;
    item.barcodes = localItem.barcodes;
    item.taxes = localItem.taxes;
    item.description = localItem.description;
    item.defaultUOM = localItem.defaultUOM;
    item.quantity = localItem.quantity;
    item.isBatchRequired = localItem.isBatchRequired;
    item.isSerialRequired = localItem.isSerialRequired;
    item.minimumSellingRate = localItem.minimumSellingRate;
    return item;
}

/// The values every server line gives its cart line.
template<typename Line>
CartLineValues lineValues(const Line &line, const TitledItem &currency, int lineNumber,
                          const std::optional<TitledItem> &pickingLocation, QList<CartLineTax> taxes)
{
    CartLineValues values;
    values.currency = currency;
    values.enteredQuantity = line.quantity;
    values.enteredDiscountValue = line.discountAmount;
    // The server's rate and discount go in together, because the cart line keeps the rate before
    // discount and the discount as separate entries.
    values.enteredRate = CartLine::rateBeforeDiscount(line.rate, line.discountAmount);
    values.lineNumber = lineNumber;
    values.lineTaxes = std::move(taxes);
    values.selectedUOM = line.uom;
    // Default for both kinds of document; an invoice line replaces it when the server names
    // another returned line.
    values.returnedLineId = line.lineId;
    values.originPrice = line.priceListRate;
    // Either mark is enough: a given item with no source line counts as an offer line, and so does
    // a paid line that names one in discountedQuantityFrom.
    values.isOfferLine = line.isGivenItem || line.discountedQuantityFrom.has_value();
    values.itemId = line.itemId;
    values.discountedQuantityFrom = line.discountedQuantityFrom;
    values.isGivenItem = line.isGivenItem;
    values.invoiceOfferId = line.invoiceOfferId;
    values.pickingLocation = pickingLocation;
    return values;
}
} // namespace

OrderItemNotFoundError::OrderItemNotFoundError(const QString &itemCode)
    : std::runtime_error(QString(u"Item"_s + itemCode + u" not found"_s).toStdString())
{
}

POSCustomer InvoiceCustomerOut::toDomainModel() const
{
    // Each call wraps the unpaid total in a new observable, so two conversions never share one,
    // whereas copies of a single result do.
    return POSCustomer{
        .id = id,
        .title = title,
        .customerGroup = customerGroup,
        .customerType = customerType,
        .territory = territory,
        .email = email,
        .phone = phone,
        .nationalId = nationalId,
        .notes = notes,
        .creditLimit = creditLimit,
        .totalUnpaidAmountOffline = std::make_shared<ObservableDouble>(totalUnpaid),
        .profilePicturePath = profilePictureUrl,
    };
}

CartLinePtr OrderItemOut::toReturnCartLine(const TitledItem &currency, const POSItem &localItem, int lineNumber,
                                           const std::optional<TitledItem> &location,
                                           const QList<SalesTax> &salesTaxes) const
{
    // The location is the caller's choice here, whereas an invoice line passes its own.
    CartLineValues values = lineValues(*this, currency, lineNumber, location, lineTaxes(salesTaxes, localItem));
    values.batchCode = batchNumber;
    values.serialNumber = serialNumber;
    // The list rate is the price of the line; the rate sold at travels inside the values.
    return std::make_shared<CartLine>(lineItem(localItem, id, title), priceListRate, std::move(values));
}

CartLinePtr InvoiceItemOut::toReturnCartLine(const TitledItem &currency, const POSItem &localItem, int lineNumber,
                                             const QList<SalesTax> &salesTaxes) const
{
    CartLineValues values = lineValues(*this, currency, lineNumber, pickingLocation, lineTaxes(salesTaxes, localItem));
    values.batchCode = batchNumber;
    values.serialNumber = serialNumber;
    // A line "A" naming "B" yields "B"; with no name it yields "A". The result is always set.
    values.returnedLineId = returnedLineId ? returnedLineId : std::optional(lineId);
    // Starts equal to the entered quantity: for 3 invoiced units both are 3, and this one keeps
    // the invoiced figure apart from the entry.
    values.fetchedQuantity = quantity;
    values.allowPartialReturn = allowPartialReturn;
    return std::make_shared<CartLine>(lineItem(localItem, id, title), priceListRate, std::move(values));
}

bool Order::operator==(const Order &other) const
{
    // Compares through the pointers, so carts built separately can be equal; no pointer in either
    // list may be null. Order counts: the same lines in another sequence, or a different number of
    // them, make the orders unequal.
    const auto sameLines = std::ranges::equal(items, other.items, [](const CartLinePtr &a, const CartLinePtr &b) {
        return a->id() == b->id() && a->enteredQuantity() == b->enteredQuantity()
            && a->enteredRate() == b->enteredRate() && a->enteredDiscountValue() == b->enteredDiscountValue()
            && a->values().lineNumber == b->values().lineNumber;
    });
    // Amounts are compared exactly, with no rounding tolerance.
    return id == other.id && grandTotal == other.grandTotal
        && additionalDiscountPercentage == other.additionalDiscountPercentage
        && outstandingAmount == other.outstandingAmount && customer == other.customer && sameLines
        && salesPersons == other.salesPersons && appliedOffersCount == other.appliedOffersCount
        && prepaymentDetails == other.prepaymentDetails && isCreditFacility == other.isCreditFacility;
}

QList<CartLinePtr> OrderDetailsOut::orderLines(const TitledItem &lineCurrency, const QList<POSItem> &localItems,
                                           const QList<SalesTax> &salesTaxes) const
{
    QList<CartLinePtr> lines;
    for (int i = 0; i < items.size(); ++i) {
        const OrderItemOut &line = items.at(i);
        const POSItem *localItem = findLocalItem(localItems, line.id);
        if (!localItem) {
            // Leaving here discards the lines already built, so a caller gets the complete order
            // or none of it.
            throw OrderItemNotFoundError(line.id);
        }
        // The zero-based position becomes the line number, and the line's own picking location is
        // passed through.
        lines.append(line.toReturnCartLine(lineCurrency, *localItem, i, line.pickingLocation, salesTaxes));
    }
    return lines;
}

Order OrderDetailsOut::toOrder(const QList<POSItem> &localItems, const QList<SalesTax> &salesTaxes) const
{
    // The currency has no field of its own in the result; it lives on in the cart lines. An
    // exception from building those lines passes through to the caller.
    return Order{
        .id = id,
        .grandTotal = grandTotal,
        .additionalDiscountPercentage = additionalDiscountPercentage,
        .outstandingAmount = outstandingAmount,
        .customer = customer.toDomainModel(),
        .items = orderLines(currency, localItems, salesTaxes),
        .salesPersons = salesPersons,
        .appliedOffersCount = appliedOffersCount,
        .prepaymentDetails = prepaymentDetails,
        .isCreditFacility = isCreditFacility,
    };
}

ReturnInvoice InvoiceDetailsOut::toReturnInvoice(const QList<POSItem> &localItems,
                                                 const QList<SalesTax> &salesTaxes) const
{
    // Lines and payments start empty and are filled by the loops below.
    ReturnInvoice invoice{
        .id = id,
        .hasOffer = hasOffer,
        .grandTotal = grandTotal,
        .additionalDiscountPercentage = additionalDiscountPercentage,
        .outstandingAmount = outstandingAmount,
        .customer = customer.toDomainModel(),
        .items = {},
        .salesPersons = salesPersons,
        .returnAgainst = returnAgainst,
        .approvalStatus = approvalStatus,
        .returnReason = returnReason,
        .payments = {},
        .allowPartialReturn = allowPartialReturn,
    };
    for (int i = 0; i < items.size(); ++i) {
        if (const POSItem *localItem = findLocalItem(localItems, items.at(i).id)) {
            // Numbering follows the server's list, not the result: if the second of three items is
            // missing, the remaining lines are numbered 0 and 2. Do not use the line number as an
            // index into the result.
            invoice.items.append(items.at(i).toReturnCartLine(currency, *localItem, i, salesTaxes));
        }
    }
    for (const InvoicePaymentOut &payment : payments) {
        invoice.payments.append(payment.toDomainModel());
    }
    return invoice;
}
