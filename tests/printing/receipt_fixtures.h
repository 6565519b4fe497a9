#pragma once

#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_transaction.h"

#include <memory>

/// A cart line of `quantity` at `price`, with one tax of `taxPercent` included in the price (none at 0).
inline CartLinePtr receiptLine(const QString &code, double price, double quantity, double taxPercent = 0)
{
    using namespace Qt::StringLiterals;
    const POSItem item{.id = code, .title = u"Item "_s + code, .itemGroup = {u"G"_s, u"G"_s}, .priceListRate = price,
                       .defaultUOM = u"Nos"_s};
    QList<CartLineTax> taxes;
    if (taxPercent > 0) {
        taxes.append({u"VAT"_s, taxPercent, true});
    }
    CartLinePtr line = CartLine::fromItem(taxes, {u"SAR"_s, u"SAR"_s}, item, 0, 0);
    line->setEnteredQuantity(quantity);
    return line;
}

/// A stored transaction with its cart and customer, as the sales core hands them to the printer.
struct ReceiptSale {
    POSTransaction transaction;
    std::unique_ptr<POSCart> cart;
    POSCustomer customer;
};

/// A sale (or return) of `lines` by "Tom & Jerry", paid in cash, on Monday 5 January 2026 at 9:07:03.123.
inline ReceiptSale receiptSale(TransactionType type, QList<CartLinePtr> lines)
{
    using namespace Qt::StringLiterals;
    ReceiptSale sale;
    sale.cart = std::make_unique<POSCart>(lines);
    sale.transaction.posTransactionId = u"POS-7"_s;
    sale.transaction.transactionType = type;
    sale.transaction.userId = u"cashier@vexa"_s;
    sale.transaction.deviceId = u"DEV-1"_s;
    sale.transaction.timestamp = QDateTime(QDate(2026, 1, 5), QTime(9, 7, 3, 123));
    sale.transaction.payments = {{{u"Cash"_s, u"Cash"_s, 0}, sale.cart->grandTotal()}};
    sale.customer.id = u"C1"_s;
    sale.customer.title = u"Tom & Jerry"_s;
    return sale;
}
