#pragma once

#include "template_value.h"

#include <QDateTime>

#include <optional>

/// One cart line as the receipt reads it: the line's entered figures and its computed totals.
struct ReceiptLine {
    QString itemCode;
    QString itemName;
    double enteredQuantity = 0;
    /// Unit price as entered, taxes included where the line's taxes are included in the rate.
    double enteredRate = 0;
    /// Discount per unit.
    double enteredDiscountValue = 0;
    double taxesPercentIncluded = 0;
    double taxPercent = 0;
    /// Tax per unit.
    double taxValue = 0;
    double lineNet = 0;
    double lineTaxedTotal = 0;
    double lineDiscountValue = 0;
};

/// One payment of the transaction.
struct ReceiptPayment {
    /// None is an error of the data: the receipt refuses it.
    std::optional<QString> paymentMethodId;
    /// A not-a-number amount counts as no amount.
    double paidAmount = 0;
};

/**
 * @struct ReceiptInput
 * What a receipt is made of: the stored transaction, the cart's totals and lines, the customer, the
 * signed-in user's name and the two flags of the print.
 */
struct ReceiptInput {
    QString posTransactionId;
    std::optional<QString> serverTransactionId;
    /// The transaction type's name: "Sales", "Returns", …; "Returns" makes the amounts negative.
    QString transactionType;
    std::optional<QString> returnedInvoiceId;
    QString userId;
    QString userFullName;
    QString deviceId;
    double netTotal = 0;
    double totalDiscountValue = 0;
    double totalTaxes = 0;
    double total = 0;
    double grandTotal = 0;
    /// Local time of creation.
    QDateTime timestamp;
    QString customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> salesPerson;
    std::optional<QString> dueDate;
    double changeAmount = 0;
    double balanceBefore = 0;
    double balanceAfter = 0;
    std::vector<ReceiptPayment> payments;
    std::vector<ReceiptLine> lines;
    bool isOffline = false;
    bool isDuplicate = false;
};

/// One line of a pick slip.
struct PickSlipLine {
    QString itemCode;
    QString itemName;
    /// The title of the chosen picking location.
    std::optional<QString> location;
    double quantity = 0;
};

/// What a pick slip is made of: the server's draft invoice, the cart and the caller's names.
struct PickSlipInput {
    QString salesOrderId;
    QString customerName;
    QString posProfileName;
    QDateTime transactionDate;
    double netTotal = 0;
    double totalTaxesAndCharges = 0;
    double grandTotal = 0;
    std::vector<PickSlipLine> lines;
};

/// ISO 8601 with milliseconds: local without a zone, UTC with "Z".
[[nodiscard]] QString isoLocal(const QDateTime &time);
[[nodiscard]] QString isoUtc(const QDateTime &time);

/// The receipt data map with its "json" and "tlv" sections; `translatedType` is the translation of the
/// lower-cased type name. Throws std::invalid_argument for a payment without a payment method.
[[nodiscard]] TemplateMap receiptData(const ReceiptInput &input, const QString &translatedType);

/// The pick-slip data map: amounts and quantities as numbers.
[[nodiscard]] TemplateMap pickSlipData(const PickSlipInput &input);
