/*
 * Copies a live cart line into the plain record that is stored with a transaction, and adds up
 * warehouse stock figures. The named totals hold no loop of their own: each passes sumOf a pointer
 * to the member it wants.
 */
#include "pos_transaction.h"

#include "cart_line.h"

POSTransactionItem POSTransactionItem::fromTableItem(const CartLine &line)
{
    // Should values() return by value, this const reference keeps the temporary alive until the
    // function ends.
    const auto &values = line.values();
    return {
        .id = line.id(),
        .title = line.title(),
        .price = line.priceListRate(),
        .taxPercent = line.taxPercent(),
        .rate = line.enteredRate(),
        .discountValue = line.enteredDiscountValue(),
        .quantity = line.enteredQuantity(),
        .lineNumber = values.lineNumber,
        .serialNumber = values.serialNumber,
        .batchNumber = values.batchCode,
        .selectedUOM = line.selectedUOM(),
        .basePrice = values.originPrice.value_or(line.priceListRate()),
    };
}

namespace WarehouseListExtensions
{
double sumOf(const QList<WarehouseStock> &stocks, double WarehouseStock::*value)
{
    double sum = 0;
    for (const auto &stock : stocks) {
        // The member pointer picks the column. With &WarehouseStock::qty and stocks of 2 and 3.5
        // the sum goes 0, 2, 5.5.
        sum += stock.*value;
    }
    return sum;
}

double totalQty(const QList<WarehouseStock> &stocks)
{
    return sumOf(stocks, &WarehouseStock::qty);
}

double totalReserved(const QList<WarehouseStock> &stocks)
{
    return sumOf(stocks, &WarehouseStock::reservedQty);
}

double totalInTransit(const QList<WarehouseStock> &stocks)
{
    return sumOf(stocks, &WarehouseStock::qtyInTransit);
}

double totalOrdered(const QList<WarehouseStock> &stocks)
{
    return sumOf(stocks, &WarehouseStock::orderedQty);
}
} // namespace WarehouseListExtensions
