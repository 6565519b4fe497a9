#pragma once

#include "template_value.h"

#include <QDateTime>

class POSCart;
struct DraftInvoiceOut;
struct POSCustomer;
struct POSTransaction;

/// ISO 8601 with milliseconds: local without a zone, UTC with "Z".
[[nodiscard]] QString isoLocal(const QDateTime &time);
[[nodiscard]] QString isoUtc(const QDateTime &time);

/// What a receipt shows beside the transaction, its cart and its customer.
struct ReceiptContext {
    QString userFullName;
    /// The translation of the lower-cased transaction type name.
    QString translatedType;
    bool isOffline = false;
    bool isDuplicate = false;
};

/// The receipt data map with its "json" and "tlv" sections; a return makes the amounts negative.
/// Throws std::invalid_argument for a payment without a payment-method id.
[[nodiscard]] TemplateMap receiptData(const POSTransaction &transaction, const POSCart &cart,
                                      const POSCustomer &customer, const ReceiptContext &context);

/// The pick-slip data map: amounts and quantities as numbers, the date as given (local time).
[[nodiscard]] TemplateMap pickSlipData(const POSCart &cart, const QString &customerName,
                                       const DraftInvoiceOut &draftInvoice, const QString &posProfileName,
                                       const QDateTime &transactionDate);
