#pragma once

#include "api/models/localized_object.h"
#include "api/models/titled_item.h"
#include "enums/pos_enums.h"
#include "observable_value.h"
#include "pos_customer.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class CartLine;
using CartLinePtr = std::shared_ptr<CartLine>;

/// A sales tax of the profile; `rate` is a percent, `isIncluded` says the price holds it.
struct SalesTax : LocalizedObject {
    double rate = 0;
    bool isIncluded = false;

    bool operator==(const SalesTax &) const = default;
};

/// A payment method of the profile; the amount of the base keeps what was entered for it in a sale.
struct POSPaymentMethod : LocalizedObject {
    bool allowInReturns = false;

    bool operator==(const POSPaymentMethod &) const = default;
};

/**
 * @class POSTransactionItem
 * One line of a stored transaction (id = item code, title = item name). Stored columns differ in name:
 * `rate` (the entered rate) goes to untaxedPrice and `price` to priceListRate.
 */
struct POSTransactionItem {
    QString id;
    QString title;
    /// The line's price list rate.
    double price = 0;
    /// The sum of the line's tax percents.
    double taxPercent = 0;
    /// The entered rate per unit.
    double rate = 0;
    /// The entered discount per unit.
    double discountValue = 0;
    /// The quantity in the selected unit.
    double quantity = 0;
    int lineNumber = 0;
    std::optional<QString> serialNumber;
    std::optional<QString> batchNumber;
    std::optional<QString> selectedUOM;
    /// The line's origin price when it has one, else its price list rate.
    double basePrice = 0;

    /// Reads the line as it stands; changes nothing.
    [[nodiscard]] static POSTransactionItem fromTableItem(const CartLine &line);

    bool operator==(const POSTransactionItem &) const = default;
};

/// One payment of a stored transaction; the method's amount is what was entered for it.
struct POSPayment {
    LocalizedObject paymentMethod;
    double amount = 0;

    bool operator==(const POSPayment &) const = default;
};

/**
 * @class POSTransaction
 * A stored sale or return. The storage flags (draft, synced, failed, last sync) live only in the stored
 * row; the balances are printed, never stored.
 */
struct POSTransaction {
    /// Local row id; absent until read back from storage.
    std::optional<qint64> dbTransactionId;
    /// "POS-" + device + "-" + yyyyMMdd-HHmmss + "-" + row id, written by the repository when it stores.
    std::optional<QString> posTransactionId;
    /// The server's draft-invoice id.
    std::optional<QString> serverId;
    TransactionType transactionType = TransactionType::Sales;
    QString shiftId;
    QString userId;
    QString deviceId;
    std::optional<QString> returnedInvoiceId;
    std::optional<QString> deviceName;
    QDateTime timestamp;
    /// The currency code as id, its title as title.
    TitledItem currency;
    double grandTotal = 0;
    std::optional<QString> notes;
    std::optional<bool> needsReview;
    bool held = false;
    /// The cart was read-only when it was held.
    bool isReadyOnly = false;
    double changeAmount = 0;
    TitledItem customer;
    double balanceBefore = 0;
    /// The customer's unpaid total after the sale as the server reported it; none while unknown.
    std::optional<double> balanceAfter;
    QList<POSPayment> payments;
    QList<POSTransactionItem> items;
    bool forceOnline = false;
    double grandTotalDiscountPercentage = 0;
    double grandTotalDiscountValue = 0;
    std::optional<bool> bypassGrandTotalDiscountValidations;
    std::optional<TitledItem> salesPerson;
    std::optional<QString> dueDate;

    bool operator==(const POSTransaction &) const = default;
};

/// The sales person recorded for a stored transaction.
struct SalesPersonTransaction {
    QString salesPersonId;

    bool operator==(const SalesPersonTransaction &) const = default;
};

/// A customer payment recorded outside a sale; `mode` is "Pay" or "Receive".
struct POSPaymentEntry {
    QString shiftId;
    QString userId;
    QString customerId;
    QString currency;
    QString mode;
    QString modeOfPayment;
    double amount = 0;
    /// UTC ISO-8601 text.
    QString timestamp;

    bool operator==(const POSPaymentEntry &) const = default;
};

/// How many stored payments (or payment entries) of a shift used one payment method.
struct PaymentMethodCount {
    QString paymentMethod;
    int count = 0;

    bool operator==(const PaymentMethodCount &) const = default;
};

/// A row of the view of stored payments with an amount above 0, per method and shift.
struct PaymentMethodTransactionCount : PaymentMethodCount {
};

/// A row of the view of stored payment entries, per mode of payment and shift.
struct PaymentMethodPaymentEntryCount : PaymentMethodCount {
};

/// One payment of a server invoice.
struct InvoicePayment {
    QString paymentMethod;
    double amount = 0;

    bool operator==(const InvoicePayment &) const = default;
};

/// A server invoice prepared for a return or a credit review.
struct ReturnInvoice {
    QString id;
    bool hasOffer = false;
    double grandTotal = 0;
    double additionalDiscountPercentage = 0;
    double outstandingAmount = 0;
    POSCustomer customer;
    QList<CartLinePtr> items;
    QList<TitledItem> salesPersons;
    std::optional<QString> returnAgainst;
    std::optional<QString> approvalStatus;
    std::optional<QString> returnReason;
    QList<InvoicePayment> payments;
    bool allowPartialReturn = false;
};

/// An item's stock in one warehouse.
struct WarehouseStock {
    QString warehouse;
    double qty = 0;
    double reservedQty = 0;
    double qtyInTransit = 0;
    double orderedQty = 0;

    bool operator==(const WarehouseStock &) const = default;
};

/// Unrounded sums over a list of warehouse stocks (0 for an empty list).
namespace WarehouseListExtensions
{
[[nodiscard]] double sumOf(const QList<WarehouseStock> &stocks, double WarehouseStock::*value);
[[nodiscard]] double totalQty(const QList<WarehouseStock> &stocks);
[[nodiscard]] double totalReserved(const QList<WarehouseStock> &stocks);
[[nodiscard]] double totalInTransit(const QList<WarehouseStock> &stocks);
[[nodiscard]] double totalOrdered(const QList<WarehouseStock> &stocks);
} // namespace WarehouseListExtensions

/**
 * @class Offer
 * A promotional offer of the server. Copies share the selection flag, which starts as whether the
 * server applied the offer and then follows the user's choice.
 */
struct Offer {
    static constexpr auto AppliedStatus = "Applied";

    QString name;
    QString title;
    QString description;
    QString status;
    QString type;
    double discountPercentage = 0;
    double discountAmount = 0;
    double discountedQuantity = 0;
    std::optional<double> minimumQuantity;
    std::optional<double> maximumQuantity;
    std::optional<double> minimumAmount;
    std::optional<double> maximumAmount;
    std::optional<QString> validTo;
    std::shared_ptr<ObservableBool> isApplied = std::make_shared<ObservableBool>();
};
