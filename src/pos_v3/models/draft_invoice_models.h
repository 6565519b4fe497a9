#pragma once

#include "api/json/json_model.h"
#include "api/models/localized_object.h"
#include "api/models/titled_item.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/domain_models/pos_transaction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

/// One line of the draft-invoice request, as the cart line holds it (the server prices it).
struct ValidateTransactionItemIn {
    // The cart line's own id, distinct from itemId, which is copied from the line's values.
    QString id;
    // The quantity as entered, to be read together with uom. The rate is not scaled to that unit:
    // with a selected unit of 12 stock units and a base rate of 2, the rate sent is 2, not 24.
    double quantity = 0;
    qint64 lineNumber = 0;
    /// Per stock unit.
    double rate = 0;
    // The discount value as entered on the line, not one recalculated from the rate and quantity.
    double totalAppliedDiscountValue = 0;
    std::optional<QString> serialNumber;
    // Filled from the cart line's batchCode; only the name differs.
    std::optional<QString> batchNumber;
    QString uom;
    // Optional and copied unchanged, so a line that refers to no returned line stays unset rather
    // than empty.
    std::optional<QString> returnedLineId;
    std::optional<QString> itemId;
    std::optional<QString> discountedQuantityFrom;
    bool isGivenItem = false;
    // A list, because a line can carry several offer ids at once; it is empty when there are none.
    QStringList invoiceOfferId;
    // Only the id of the cart line's picking location, or unset without one. The server's answer
    // holds the full item with its title instead.
    std::optional<QString> pickingLocation;

    /// The line's values without conversion; the rate is the line's base rate.
    [[nodiscard]] static ValidateTransactionItemIn fromCartLine(const CartLine &line);

    // The key table of the request line. A new member has to be added here and in fromCartLine, or
    // it keeps its default and is not written.
    static auto jsonFields()
    {
        using M = ValidateTransactionItemIn;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"quantity", &M::quantity),
                          jsonField(u"line_number", &M::lineNumber), jsonField(u"rate", &M::rate),
                          jsonField(u"total_applied_discount_value", &M::totalAppliedDiscountValue),
                          jsonField(u"serial_number", &M::serialNumber), jsonField(u"batch_number", &M::batchNumber),
                          jsonField(u"uom", &M::uom), jsonField(u"returned_line_id", &M::returnedLineId),
                          jsonField(u"item_id", &M::itemId),
                          jsonField(u"discounted_quantity_from", &M::discountedQuantityFrom),
                          jsonField(u"is_given_item", &M::isGivenItem),
                          jsonField(u"invoice_offer_id", &M::invoiceOfferId),
                          jsonField(u"picking_location", &M::pickingLocation)};
    }
    // Numbers are compared exactly, so two lines whose rates differ by a rounding step are not
    // equal.
    bool operator==(const ValidateTransactionItemIn &) const = default;
};

/// One payment of the draft-invoice request (also of the offline upload).
struct ValidateTransactionPaymentIn {
    // The id of the payment entry; an entry without an id gives an empty string here.
    QString paymentMethod;
    // Copied as entered: neither the sign nor the number of decimals is changed on the way.
    double paidAmount = 0;

    /// A payment entry's id and entered amount.
    [[nodiscard]] static ValidateTransactionPaymentIn fromPaymentEntry(const LocalizedObject &entry);

    static auto jsonFields()
    {
        using M = ValidateTransactionPaymentIn;
        return std::tuple{jsonField(u"payment_method", &M::paymentMethod), jsonField(u"paid_amount", &M::paidAmount)};
    }
    bool operator==(const ValidateTransactionPaymentIn &) const = default;
};

/// A sales person credited with a sale; every sender gives 100.
struct SalesPersonIn {
    QString id;
    // A percentage out of 100, not a fraction; the default credits the whole sale to the one
    // person.
    double allocatedPercentage = 100;

    static auto jsonFields()
    {
        using M = SalesPersonIn;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"allocated_percentage", &M::allocatedPercentage)};
    }
    bool operator==(const SalesPersonIn &) const = default;
};

/**
 * @class ValidateTransactionIn
 * The body of "create_update_validate_draft_invoice": every key is written, unset ones as null; the
 * client appends "api_version" after them.
 */
struct ValidateTransactionIn {
    // Kept out of jsonFields on purpose of order: toRequestBody adds it after the other keys.
    // Writing the model directly with writeJsonModel would therefore leave it out.
    static constexpr qint64 ApiVersion = 17;

    // Separate from invoice: both are optional and either can be unset, in which case its key is
    // written as null.
    std::optional<QString> localId;
    std::optional<QString> invoice;
    QString openShift;
    QString deviceId;
    /// UTC, ISO-8601.
    QString timestamp;
    double changeAmount = 0;
    // A plain string here, while the server's answer gives the currency as an item with id and
    // title.
    QString currency;
    QString customer;
    // False by default, so a caller has to ask for the bypass explicitly.
    bool bypassGrandTotalDiscountValidations = false;
    // Percentage and value are independent members; nothing in this struct derives one from the
    // other or checks that they agree.
    double grandTotalDiscountPercentage = 0;
    double grandTotalDiscountValue = 0;
    // Names the returned invoice for the whole request; single lines refer to their origin through
    // returnedLineId. Setting it does not set isReturn, so the caller fills both.
    std::optional<QString> returnedInvoiceId;
    bool isReturn = false;
    // Usually the result of itemsOf. An empty cart gives an empty list, which is still written.
    QList<ValidateTransactionItemIn> items;
    QList<ValidateTransactionPaymentIn> payments;
    // This flag and isReadyToPay both start as false, so a request that sets neither asks for
    // neither.
    bool isSubmit = false;
    bool isReadyToPay = false;
    /// Always null.
    std::optional<QString> pdfPrintFormat;
    // Each entry has its own percentage with a default of 100; the struct does not check what
    // several entries add up to.
    QList<SalesPersonIn> salesPersons;
    /// "yyyy-MM-dd".
    std::optional<QString> dueDate;
    std::optional<QString> salesOrder;
    std::optional<QString> returnReason;
    // The three flags from here on are independent and false by default; the struct does not
    // reject any combination of them.
    bool requestPrepayment = false;
    bool requestApproval = false;
    bool isCreditFacility = false;

    /// Every line of the cart, in cart order.
    [[nodiscard]] static QList<ValidateTransactionItemIn> itemsOf(const POSCart &cart);
    /// Every payment entry, in order.
    [[nodiscard]] static QList<ValidateTransactionPaymentIn> paymentsOf(const QList<LocalizedObject> &entries);

    // The table must list every member that is to reach the server. Because "api_version" is
    // appended after these keys, a new key belongs in this tuple and not behind the call in
    // toRequestBody.
    static auto jsonFields()
    {
        using M = ValidateTransactionIn;
        return std::tuple{
            jsonField(u"local_id", &M::localId),
            jsonField(u"invoice", &M::invoice),
            jsonField(u"open_shift", &M::openShift),
            jsonField(u"device_id", &M::deviceId),
            jsonField(u"timestamp", &M::timestamp),
            jsonField(u"change_amount", &M::changeAmount),
            jsonField(u"currency", &M::currency),
            jsonField(u"customer", &M::customer),
            jsonField(u"bypass_grand_total_discount_validations", &M::bypassGrandTotalDiscountValidations),
            jsonField(u"grand_total_discount_percentage", &M::grandTotalDiscountPercentage),
            jsonField(u"grand_total_discount_value", &M::grandTotalDiscountValue),
            jsonField(u"returned_invoice_id", &M::returnedInvoiceId),
            jsonField(u"is_return", &M::isReturn),
            jsonField(u"items", &M::items),
            jsonField(u"payments", &M::payments),
            jsonField(u"is_submit", &M::isSubmit),
            jsonField(u"is_ready_to_pay", &M::isReadyToPay),
            jsonField(u"pdf_print_format", &M::pdfPrintFormat),
            jsonField(u"sales_persons", &M::salesPersons),
            jsonField(u"due_date", &M::dueDate),
            jsonField(u"sales_order", &M::salesOrder),
            jsonField(u"return_reason", &M::returnReason),
            jsonField(u"request_prepayment", &M::requestPrepayment),
            jsonField(u"request_approval", &M::requestApproval),
            jsonField(u"is_credit_facility", &M::isCreditFacility),
        };
    }
    /// The body with "api_version" as its last key.
    [[nodiscard]] JsonObjectWriter toRequestBody() const { return writeJsonModel(*this).add(QStringLiteral("api_version"), ApiVersion); }
    // Covers the data members only. The version is a static constant and takes no part in the
    // comparison.
    bool operator==(const ValidateTransactionIn &) const = default;
};

/// One offer of the server; criteria type, discount type and priority stay on the wire.
struct OfferOut {
    QString name;
    QString title;
    QString description;
    QString status;
    QString type;
    QString criteriaType;
    QString discountType;
    double discountPercentage = 0;
    double discountAmount = 0;
    double discountedQuantity = 0;
    std::optional<double> minimumQuantity;
    std::optional<double> maximumQuantity;
    std::optional<double> minimumAmount;
    std::optional<double> maximumAmount;
    qint64 priority = 0;
    // Kept as the server's text and handed on without parsing, so an invalid date is not noticed
    // here.
    std::optional<QString> validTo;

    /// Selected exactly when the status is "Applied".
    [[nodiscard]] Offer toDomain() const;

    static auto jsonFields()
    {
        using M = OfferOut;
        return std::tuple{jsonField(u"name", &M::name), jsonField(u"title", &M::title),
                          jsonField(u"description", &M::description), jsonField(u"status", &M::status),
                          jsonField(u"type", &M::type), jsonField(u"criteria_type", &M::criteriaType),
                          jsonField(u"discount_type", &M::discountType),
                          jsonField(u"discount_percentage", &M::discountPercentage),
                          jsonField(u"discount_amount", &M::discountAmount),
                          jsonField(u"discounted_quantity", &M::discountedQuantity),
                          jsonField(u"minimum_quantity", &M::minimumQuantity),
                          jsonField(u"maximum_quantity", &M::maximumQuantity),
                          jsonField(u"minimum_amount", &M::minimumAmount),
                          jsonField(u"maximum_amount", &M::maximumAmount), jsonField(u"priority", &M::priority),
                          jsonField(u"valid_to", &M::validTo)};
    }
    bool operator==(const OfferOut &) const = default;
};

/// One line as the server priced it.
struct DraftInvoiceItemOut {
    // The line id, separate from itemId below. Request lines have both as well, but there itemId
    // is optional.
    QString id;
    double quantity = 0;
    double priceListRate = 0;
    // Percentage and amount are stored as sent; unlike the invoice's discount they are not turned
    // into absolute values in this struct.
    double discountPercentage = 0;
    double discountAmount = 0;
    bool isOffer = false;
    double maxDiscountPercent = 0;
    // The request calls the same kind of value "uom"; the answer uses the longer key, so the two
    // tables cannot be shared.
    QString unitOfMeasurement;
    double rate = 0;
    std::optional<QString> serialNumber;
    std::optional<QString> batchNumber;
    std::optional<QString> returnedLineId;
    QStringList invoiceOfferId;
    // A different key from isGivenItem below. Only the latter also exists in the request line.
    bool isFreeItem = false;
    QString marginType;
    double marginRateOrAmount = 0;
    double rateWithMargin = 0;
    bool isGivenItem = false;
    std::optional<QString> discountedQuantityFrom;
    QString itemId;
    std::optional<TitledItem> pickingLocation;
    // Offers of this line alone; the invoice has a list of its own. Both use OfferOut, which
    // therefore has to be declared first.
    QList<OfferOut> offers;

    static auto jsonFields()
    {
        using M = DraftInvoiceItemOut;
        return std::tuple{
            jsonField(u"id", &M::id),
            jsonField(u"quantity", &M::quantity),
            jsonField(u"price_list_rate", &M::priceListRate),
            jsonField(u"discount_percentage", &M::discountPercentage),
            jsonField(u"discount_amount", &M::discountAmount),
            jsonField(u"is_offer", &M::isOffer),
            jsonField(u"max_discount_percent", &M::maxDiscountPercent),
            jsonField(u"unit_of_measurement", &M::unitOfMeasurement),
            jsonField(u"rate", &M::rate),
            jsonField(u"serial_number", &M::serialNumber),
            jsonField(u"batch_number", &M::batchNumber),
            jsonField(u"returned_line_id", &M::returnedLineId),
            jsonField(u"invoice_offer_id", &M::invoiceOfferId),
            jsonField(u"is_free_item", &M::isFreeItem),
            jsonField(u"margin_type", &M::marginType),
            jsonField(u"margin_rate_or_amount", &M::marginRateOrAmount),
            jsonField(u"rate_with_margin", &M::rateWithMargin),
            jsonField(u"is_given_item", &M::isGivenItem),
            jsonField(u"discounted_quantity_from", &M::discountedQuantityFrom),
            jsonField(u"item_id", &M::itemId),
            jsonField(u"picking_location", &M::pickingLocation),
            jsonField(u"offers", &M::offers),
        };
    }
    bool operator==(const DraftInvoiceItemOut &) const = default;
};

/// A tax total of the draft invoice.
struct DraftInvoiceTaxOut {
    QString id;
    // Keeps the server's sign. The absolute value is taken only when applyTotalsTo adds the taxes
    // up.
    double amount = 0;

    static auto jsonFields()
    {
        using M = DraftInvoiceTaxOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"amount", &M::amount)};
    }
    bool operator==(const DraftInvoiceTaxOut &) const = default;
};

/// The approval verdict of the draft invoice (only read).
struct ApprovalOut {
    // False by default, so a default-constructed verdict asks for no approval.
    bool requiresApproval = false;
    // Optional and independent of the flag: the struct allows a message without a required
    // approval, and the reverse.
    std::optional<QString> warningMessage;

    static auto jsonFields()
    {
        using M = ApprovalOut;
        return std::tuple{jsonField(u"requires_approval", &M::requiresApproval),
                          jsonField(u"warning_message", &M::warningMessage)};
    }
    bool operator==(const ApprovalOut &) const = default;
};

/**
 * @class DraftInvoiceOut
 * The server's priced draft invoice. Its writer writes the approval too, so that a written answer reads
 * back.
 */
struct DraftInvoiceOut {
    QString invoiceId;
    // The two discount limits are not passed on by applyTotalsTo; code that enforces them has to
    // read them from this answer.
    double maxGrandTotalDiscountAmount = 0;
    double maxGrandTotalDiscountPercent = 0;
    // The amounts keep the sign the server sent. A net total of -50 stays -50 here and becomes 50
    // in the cart, so the two must not be compared directly.
    double netTotal = 0;
    double additionalDiscountPercent = 0;
    double discountAmount = 0;
    QString additionalDiscountType;
    double totalQuantity = 0;
    // Becomes the cart's total, while grandTotal keeps its name there.
    double itemsTotal = 0;
    double grandTotal = 0;
    double totalAdvance = 0;
    double outstandingAmount = 0;
    TitledItem currency;
    // The priced lines are not applied by applyTotalsTo, so updating the cart's lines is a
    // separate step.
    QList<DraftInvoiceItemOut> items;
    QList<DraftInvoiceTaxOut> taxes;
    QList<OfferOut> offers;
    QUrl pdf;
    // The two optional links can be unset, whereas pdf has no unset state and is at most an empty
    // QUrl.
    std::optional<QUrl> pickSlipPrintFormat;
    std::optional<QUrl> deliveryNoteStandardOnlinePdf;
    ApprovalOut approval;
    // Text like the request's due date, without conversion; dueDateReadonly is a separate flag and
    // is false unless the answer sets it.
    std::optional<QString> dueDate;
    bool dueDateReadonly = false;

    /// The server's transaction discount and totals into the cart, each as its absolute value; the tax
    /// total is the sum of the absolute tax amounts. They win until the cart's server totals are cleared.
    void applyTotalsTo(POSCart &cart) const;

    // Lists the approval like the other members, since leaving it out would lose the verdict when
    // an answer is written and read again.
    static auto jsonFields()
    {
        using M = DraftInvoiceOut;
        return std::tuple{
            jsonField(u"invoice_id", &M::invoiceId),
            jsonField(u"max_grand_total_discount_amount", &M::maxGrandTotalDiscountAmount),
            jsonField(u"max_grand_total_discount_percent", &M::maxGrandTotalDiscountPercent),
            jsonField(u"net_total", &M::netTotal),
            jsonField(u"additional_discount_percent", &M::additionalDiscountPercent),
            jsonField(u"discount_amount", &M::discountAmount),
            jsonField(u"additional_discount_type", &M::additionalDiscountType),
            jsonField(u"total_quantity", &M::totalQuantity),
            jsonField(u"items_total", &M::itemsTotal),
            jsonField(u"grand_total", &M::grandTotal),
            jsonField(u"total_advance", &M::totalAdvance),
            jsonField(u"outstanding_amount", &M::outstandingAmount),
            jsonField(u"currency", &M::currency),
            jsonField(u"items", &M::items),
            jsonField(u"taxes", &M::taxes),
            jsonField(u"offers", &M::offers),
            jsonField(u"pdf", &M::pdf),
            jsonField(u"pick_slip_print_format", &M::pickSlipPrintFormat),
            jsonField(u"delivery_note_standard_online_pdf", &M::deliveryNoteStandardOnlinePdf),
            jsonField(u"approval", &M::approval),
            jsonField(u"due_date", &M::dueDate),
            jsonField(u"due_date_readonly", &M::dueDateReadonly),
        };
    }
    bool operator==(const DraftInvoiceOut &) const = default;
};

/// The offers available for one item (only read).
struct ItemOffersOut {
    // Identifies the item for the whole list; the offers themselves do not name an item.
    QString itemCode;
    QList<OfferOut> availableOffers;

    static auto jsonFields()
    {
        using M = ItemOffersOut;
        return std::tuple{jsonField(u"item_code", &M::itemCode), jsonField(u"available_offers", &M::availableOffers)};
    }
    bool operator==(const ItemOffersOut &) const = default;
};

/// The body of "apply_offer" and "unapply_offer".
struct ApplyOfferInputModel {
    // Both members are plain strings, so the caller has to set them; a default-constructed body
    // would carry an empty invoice and an empty offer.
    QString invoice;
    /// The offer's name.
    QString offerId;

    // The key says "offer_id" although the value is an offer's name, as OfferOut has no separate
    // id.
    static auto jsonFields()
    {
        using M = ApplyOfferInputModel;
        return std::tuple{jsonField(u"invoice", &M::invoice), jsonField(u"offer_id", &M::offerId)};
    }
    bool operator==(const ApplyOfferInputModel &) const = default;
};
