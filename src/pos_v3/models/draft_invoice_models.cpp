/*
 * Turns cart lines and payment entries into the parts of a draft-invoice request, and brings the
 * server's answer back into the domain. The list helpers convert element by element through the
 * single-element factories. On the way back an offer becomes a domain offer with its own selection
 * flag, and the invoice totals are written into the cart as absolute values.
 */
#include "draft_invoice_models.h"

#include <cmath>

ValidateTransactionItemIn ValidateTransactionItemIn::fromCartLine(const CartLine &line)
{
    // What the user entered or selected comes from the line's own accessors; the remaining fields
    // are copied from this values object.
    const auto &values = line.values();
    return {
        .id = line.id(),
        .quantity = line.enteredQuantity(),
        .lineNumber = values.lineNumber,
        .rate = line.baseRate(),
        .totalAppliedDiscountValue = line.enteredDiscountValue(),
        .serialNumber = values.serialNumber,
        .batchNumber = values.batchCode,
        .uom = line.selectedUOM(),
        .returnedLineId = values.returnedLineId,
        .itemId = values.itemId,
        .discountedQuantityFrom = values.discountedQuantityFrom,
        .isGivenItem = values.isGivenItem,
        .invoiceOfferId = values.invoiceOfferId,
        .pickingLocation = values.pickingLocation ? std::optional(values.pickingLocation->id) : std::nullopt,
    };
}

ValidateTransactionPaymentIn ValidateTransactionPaymentIn::fromPaymentEntry(const LocalizedObject &entry)
{
    // An entry without an id is still sent, with an empty payment method.
    return {entry.id.value_or(QString()), entry.amount};
}

QList<ValidateTransactionItemIn> ValidateTransactionIn::itemsOf(const POSCart &cart)
{
    QList<ValidateTransactionItemIn> items;
    for (const auto &line : cart.lines()) {
        // The cart's lines are dereferenced without a check, so none of them may be null.
        items.append(ValidateTransactionItemIn::fromCartLine(*line));
    }
    return items;
}

QList<ValidateTransactionPaymentIn> ValidateTransactionIn::paymentsOf(const QList<LocalizedObject> &entries)
{
    QList<ValidateTransactionPaymentIn> payments;
    for (const auto &entry : entries) {
        payments.append(ValidateTransactionPaymentIn::fromPaymentEntry(entry));
    }
    return payments;
}

Offer OfferOut::toDomain() const
{
    // The status match is exact and case-sensitive: "applied" would give false. Each call creates
    // a new flag, so converting the same offer twice gives two independent selections.
    return {
        .name = name,
        .title = title,
        .description = description,
        .status = status,
        .type = type,
        .discountPercentage = discountPercentage,
        .discountAmount = discountAmount,
        .discountedQuantity = discountedQuantity,
        .minimumQuantity = minimumQuantity,
        .maximumQuantity = maximumQuantity,
        .minimumAmount = minimumAmount,
        .maximumAmount = maximumAmount,
        .validTo = validTo,
        .isApplied = std::make_shared<ObservableBool>(status == QLatin1StringView(Offer::AppliedStatus)),
    };
}

void DraftInvoiceOut::applyTotalsTo(POSCart &cart) const
{
    double taxTotal = 0;
    for (const auto &tax : taxes) {
        // The absolute value is taken per tax, not of the sum: 15 and -5 give 20, not 10.
        taxTotal += std::abs(tax.amount);
    }
    cart.takeServerDiscount(std::abs(additionalDiscountPercent), std::abs(discountAmount));
    // Only the totals listed here are replaced. The items, offers, approval and due date of the
    // answer are not touched and remain for the caller to handle.
    cart.setFetched({
        .netTotal = std::abs(netTotal),
        .total = std::abs(itemsTotal),
        .grandTotal = std::abs(grandTotal),
        .advancePaid = std::abs(totalAdvance),
        .outstandingAmount = std::abs(outstandingAmount),
        .totalTaxes = taxTotal,
    });
}
