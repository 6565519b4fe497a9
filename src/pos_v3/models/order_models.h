#pragma once

#include "api/json/json_model.h"
#include "api/models/titled_item.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/draft_invoice_models.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <stdexcept>

/// An order or invoice line whose item the local catalogue lacks: "Item" + code + " not found".
class OrderItemNotFoundError : public std::runtime_error
{
public:
    explicit OrderItemNotFoundError(const QString &itemCode);
};

/// One tax of an invoice or order line as the server lists it (the cart takes the profile's taxes).
struct InvoiceItemTaxOut {
    QString id;
    QString title;
    double taxPercent = 0;
    bool taxIncluded = false;

    static auto jsonFields()
    {
        using M = InvoiceItemTaxOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title),
                          jsonField(u"tax_percent", &M::taxPercent), jsonField(u"tax_included", &M::taxIncluded)};
    }
    bool operator==(const InvoiceItemTaxOut &) const = default;
};
using OrderItemTaxOut = InvoiceItemTaxOut;

/// The customer of an invoice or order; it becomes a customer without phones, e-mails or addresses.
struct InvoiceCustomerOut {
    QString id;
    QString title;
    std::optional<QString> email;
    std::optional<QString> nationalId;
    std::optional<QString> phone;
    std::optional<TitledItem> territory;
    std::optional<TitledItem> customerGroup;
    TitledItem customerType;
    std::optional<QString> profilePictureUrl;
    double totalUnpaid = 0;
    std::optional<QString> notes;
    double creditLimit = 0;

    [[nodiscard]] POSCustomer toDomainModel() const;

    static auto jsonFields()
    {
        using M = InvoiceCustomerOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"email", &M::email),
                          jsonField(u"national_id", &M::nationalId), jsonField(u"phone", &M::phone),
                          jsonField(u"territory", &M::territory), jsonField(u"customer_group", &M::customerGroup),
                          jsonField(u"customer_type", &M::customerType),
                          jsonField(u"profile_picture_url", &M::profilePictureUrl),
                          jsonField(u"total_unpaid", &M::totalUnpaid), jsonField(u"notes", &M::notes),
                          jsonField(u"credit_limit", &M::creditLimit)};
    }
    bool operator==(const InvoiceCustomerOut &) const = default;
};
using OrderCustomerOut = InvoiceCustomerOut;

/// One line of a sales order.
struct OrderItemOut {
    QString id;
    QString title;
    QString lineId;
    double quantity = 0;
    double rate = 0;
    double priceListRate = 0;
    /// Per unit.
    double discountAmount = 0;
    QList<OrderItemTaxOut> taxes;
    QString uom;
    QStringList invoiceOfferId;
    bool isGivenItem = false;
    QString itemId;
    std::optional<QString> discountedQuantityFrom;
    std::optional<TitledItem> pickingLocation;
    /// The batch and serial the sale handed over as the order chose, which its invoice takes.
    std::optional<QString> batchNumber;
    std::optional<QString> serialNumber;

    /// A cart line priced at the list price with the sold rate entered, taxed by the profile's sales
    /// taxes with the local item's own rates; the local item gives the catalogue data; the line keeps
    /// the order's batch and serial.
    [[nodiscard]] CartLinePtr toReturnCartLine(const TitledItem &currency, const POSItem &localItem, int lineNumber,
                                               const std::optional<TitledItem> &pickingLocation,
                                               const QList<SalesTax> &salesTaxes) const;

    static auto jsonFields()
    {
        using M = OrderItemOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"line_id", &M::lineId),
                          jsonField(u"quantity", &M::quantity), jsonField(u"rate", &M::rate),
                          jsonField(u"price_list_rate", &M::priceListRate),
                          jsonField(u"discount_amount", &M::discountAmount), jsonField(u"taxes", &M::taxes),
                          jsonField(u"uom", &M::uom), jsonField(u"invoice_offer_id", &M::invoiceOfferId),
                          jsonField(u"is_given_item", &M::isGivenItem), jsonField(u"item_id", &M::itemId),
                          jsonField(u"discounted_quantity_from", &M::discountedQuantityFrom),
                          jsonField(u"picking_location", &M::pickingLocation),
                          jsonField(u"batch_number", &M::batchNumber), jsonField(u"serial_number", &M::serialNumber)};
    }
    bool operator==(const OrderItemOut &) const = default;
};

/// One line of an invoice: an order line with its batch, serial, returned line and partial-return flag.
struct InvoiceItemOut {
    QString id;
    QString title;
    QString lineId;
    double quantity = 0;
    double rate = 0;
    double priceListRate = 0;
    double discountAmount = 0;
    QList<InvoiceItemTaxOut> taxes;
    QString uom;
    std::optional<QString> batchNumber;
    std::optional<QString> serialNumber;
    QStringList invoiceOfferId;
    bool isGivenItem = false;
    QString itemId;
    std::optional<QString> discountedQuantityFrom;
    std::optional<QString> returnedLineId;
    std::optional<TitledItem> pickingLocation;
    bool allowPartialReturn = false;

    /// As OrderItemOut's, with the line's batch, serial and partial-return flag; the invoiced quantity is
    /// the ceiling of a return, and the returned line is the one the server names, else this line.
    [[nodiscard]] CartLinePtr toReturnCartLine(const TitledItem &currency, const POSItem &localItem, int lineNumber,
                                               const QList<SalesTax> &salesTaxes) const;

    static auto jsonFields()
    {
        using M = InvoiceItemOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title), jsonField(u"line_id", &M::lineId),
                          jsonField(u"quantity", &M::quantity), jsonField(u"rate", &M::rate),
                          jsonField(u"price_list_rate", &M::priceListRate),
                          jsonField(u"discount_amount", &M::discountAmount), jsonField(u"taxes", &M::taxes),
                          jsonField(u"uom", &M::uom), jsonField(u"batch_number", &M::batchNumber),
                          jsonField(u"serial_number", &M::serialNumber),
                          jsonField(u"invoice_offer_id", &M::invoiceOfferId),
                          jsonField(u"is_given_item", &M::isGivenItem), jsonField(u"item_id", &M::itemId),
                          jsonField(u"discounted_quantity_from", &M::discountedQuantityFrom),
                          jsonField(u"returned_line_id", &M::returnedLineId),
                          jsonField(u"picking_location", &M::pickingLocation),
                          jsonField(u"allow_partial_return", &M::allowPartialReturn)};
    }
    bool operator==(const InvoiceItemOut &) const = default;
};

/// One payment of an invoice.
struct InvoicePaymentOut {
    QString paymentMethod;
    double paidAmount = 0;

    [[nodiscard]] InvoicePayment toDomainModel() const { return {paymentMethod, paidAmount}; }

    static auto jsonFields()
    {
        using M = InvoicePaymentOut;
        return std::tuple{jsonField(u"payment_method", &M::paymentMethod), jsonField(u"paid_amount", &M::paidAmount)};
    }
    bool operator==(const InvoicePaymentOut &) const = default;
};

/// A prepayment the server asked for against an order.
struct PrepaymentRequest {
    /// The server's texts of a request's status.
    static constexpr auto RequestPrepayment = u"Request Prepayment";
    static constexpr auto PrepaymentPaid = u"Prepayment Paid";
    static constexpr auto RequestPayment = u"Request Payment";

    QString id;
    QString status;
    double amount = 0;
    std::optional<QString> modeOfPayment;

    static auto jsonFields()
    {
        using M = PrepaymentRequest;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"status", &M::status), jsonField(u"amount", &M::amount),
                          jsonField(u"mode_of_payment", &M::modeOfPayment)};
    }
    bool operator==(const PrepaymentRequest &) const = default;
};

struct PrepaymentDetails {
    double totalAdvancePaid = 0;
    std::optional<PrepaymentRequest> prepaymentRequest;

    static auto jsonFields()
    {
        using M = PrepaymentDetails;
        return std::tuple{jsonField(u"total_advance_paid", &M::totalAdvancePaid),
                          jsonField(u"prepayment_request", &M::prepaymentRequest)};
    }
    bool operator==(const PrepaymentDetails &) const = default;
};

/// A sales order ready for the cart.
struct Order {
    QString id;
    double grandTotal = 0;
    double additionalDiscountPercentage = 0;
    double outstandingAmount = 0;
    POSCustomer customer;
    QList<CartLinePtr> items;
    QList<TitledItem> salesPersons;
    int appliedOffersCount = 0;
    PrepaymentDetails prepaymentDetails;
    bool isCreditFacility = false;

    /// The status of the order's prepayment request, when it has one.
    [[nodiscard]] std::optional<QString> prepaymentStatus() const
    {
        const auto &request = prepaymentDetails.prepaymentRequest;
        return request ? std::optional(request->status) : std::nullopt;
    }
    [[nodiscard]] bool hasPrepaymentRequest() const { return prepaymentDetails.prepaymentRequest.has_value(); }

    /// Field by field; lines by their item code and values.
    bool operator==(const Order &other) const;
};

/// One sales order (data of "get_order_details").
struct OrderDetailsOut {
    QString id;
    bool hasOffer = false;
    double grandTotal = 0;
    double outstandingAmount = 0;
    double additionalDiscountPercentage = 0;
    double discountAmount = 0;
    TitledItem currency;
    OrderCustomerOut customer;
    QList<OrderItemOut> items;
    QList<TitledItem> salesPersons;
    int appliedOffersCount = 0;
    std::optional<QString> approvalStatus;
    PrepaymentDetails prepaymentDetails;
    bool isCreditFacility = false;

    /// Every line needs its local item (`localItems` by item code); OrderItemNotFoundError otherwise.
    [[nodiscard]] Order toOrder(const QList<POSItem> &localItems, const QList<SalesTax> &salesTaxes) const;

    static auto jsonFields()
    {
        using M = OrderDetailsOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"has_offer", &M::hasOffer),
                          jsonField(u"grand_total", &M::grandTotal),
                          jsonField(u"outstanding_amount", &M::outstandingAmount),
                          jsonField(u"additional_discount_percentage", &M::additionalDiscountPercentage),
                          jsonField(u"discount_amount", &M::discountAmount), jsonField(u"currency", &M::currency),
                          jsonField(u"customer", &M::customer), jsonField(u"items", &M::items),
                          jsonField(u"sales_persons", &M::salesPersons),
                          jsonField(u"applied_offers_count", &M::appliedOffersCount),
                          jsonField(u"approval_status", &M::approvalStatus),
                          jsonField(u"prepayment_details", &M::prepaymentDetails),
                          jsonField(u"is_credit_facility", &M::isCreditFacility)};
    }
    bool operator==(const OrderDetailsOut &) const = default;

private:
    [[nodiscard]] QList<CartLinePtr> orderLines(const TitledItem &lineCurrency, const QList<POSItem> &localItems,
                                            const QList<SalesTax> &salesTaxes) const;
};

/// One invoice (data of "get_invoice_details").
struct InvoiceDetailsOut {
    QString id;
    bool hasOffer = false;
    bool allowPartialReturn = false;
    double grandTotal = 0;
    double additionalDiscountPercentage = 0;
    double outstandingAmount = 0;
    TitledItem currency;
    InvoiceCustomerOut customer;
    QList<InvoiceItemOut> items;
    QList<TitledItem> salesPersons;
    std::optional<QString> returnAgainst;
    int appliedOffersCount = 0;
    std::optional<QString> approvalStatus;
    QList<InvoicePaymentOut> payments;
    std::optional<QString> returnReason;

    /// The invoice with one cart line per line whose item is among `localItems` (keeping each line's
    /// position as its line number); the others are left out. The return screen reads every item first.
    [[nodiscard]] ReturnInvoice toReturnInvoice(const QList<POSItem> &localItems,
                                                const QList<SalesTax> &salesTaxes) const;

    static auto jsonFields()
    {
        using M = InvoiceDetailsOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"has_offer", &M::hasOffer),
                          jsonField(u"allow_partial_return", &M::allowPartialReturn),
                          jsonField(u"grand_total", &M::grandTotal),
                          jsonField(u"additional_discount_percentage", &M::additionalDiscountPercentage),
                          jsonField(u"outstanding_amount", &M::outstandingAmount),
                          jsonField(u"currency", &M::currency), jsonField(u"customer", &M::customer),
                          jsonField(u"items", &M::items), jsonField(u"sales_persons", &M::salesPersons),
                          jsonField(u"return_against", &M::returnAgainst),
                          jsonField(u"applied_offers_count", &M::appliedOffersCount),
                          jsonField(u"approval_status", &M::approvalStatus), jsonField(u"payments", &M::payments),
                          jsonField(u"return_reason", &M::returnReason)};
    }
    bool operator==(const InvoiceDetailsOut &) const = default;
};

/// One order of a list (the cashier's and the approval lists).
struct OrderOut {
    QString id;
    TitledItem status;
    double grandTotal = 0;
    double advancePaid = 0;
    double outstandingAmount = 0;
    TitledItem currency;
    QString customer;
    QString customerName;
    std::optional<QString> customerMobile;
    QDateTime modified;
    QDateTime creation;
    QString pdf;
    QString billingStatus;
    QDateTime transactionDate;
    std::optional<QString> approvalStatus;
    std::optional<QString> prepaymentStatus;
    PrepaymentDetails prepaymentDetails;

    static auto jsonFields()
    {
        using M = OrderOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"status", &M::status),
                          jsonField(u"grand_total", &M::grandTotal), jsonField(u"advance_paid", &M::advancePaid),
                          jsonField(u"outstanding_amount", &M::outstandingAmount),
                          jsonField(u"currency", &M::currency), jsonField(u"customer", &M::customer),
                          jsonField(u"customer_name", &M::customerName),
                          jsonField(u"customer_mobile", &M::customerMobile), jsonField(u"modified", &M::modified),
                          jsonField(u"creation", &M::creation), jsonField(u"pdf", &M::pdf),
                          jsonField(u"billing_status", &M::billingStatus),
                          jsonField(u"transaction_date", &M::transactionDate),
                          jsonField(u"approval_status", &M::approvalStatus),
                          jsonField(u"prepayment_status", &M::prepaymentStatus),
                          jsonField(u"prepayment_details", &M::prepaymentDetails)};
    }
    bool operator==(const OrderOut &) const = default;
};

/// Data of "search_orders".
struct SearchOrdersOut {
    QList<OrderOut> orders;

    static auto jsonFields() { return std::tuple{jsonField(u"orders", &SearchOrdersOut::orders)}; }
    bool operator==(const SearchOrdersOut &) const = default;
};

/// One row of the invoice search. The keys read only to be checked (a row missing one, or with a date
/// that does not parse, makes the answer unreadable) are kept beside the shown ones.
struct InvoiceOut {
    QString id;
    std::optional<QString> localId;
    /// The payment status: "Paid", "Unpaid", "Overdue", "Return", …
    TitledItem status;
    QDateTime postingDate;
    double grandTotal = 0;
    TitledItem currency;
    QString customer;
    QString customerName;
    std::optional<QString> customerMobile;
    QDateTime modified;
    QDateTime creation;
    /// The invoice's PDF on the site.
    QUrl pdf;
    std::optional<QString> paymentStatus;
    std::optional<bool> isReturn;
    /// "Approved", "Rejected", "Waiting For Approval", …
    std::optional<QString> approvalStatus;

    static auto jsonFields()
    {
        using M = InvoiceOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"local_id", &M::localId),
                          jsonField(u"status", &M::status), jsonField(u"posting_date", &M::postingDate),
                          jsonField(u"grand_total", &M::grandTotal), jsonField(u"currency", &M::currency),
                          jsonField(u"customer", &M::customer), jsonField(u"customer_name", &M::customerName),
                          jsonField(u"customer_mobile", &M::customerMobile), jsonField(u"modified", &M::modified),
                          jsonField(u"creation", &M::creation), jsonField(u"pdf", &M::pdf),
                          jsonField(u"payment_status", &M::paymentStatus), jsonField(u"is_return", &M::isReturn),
                          jsonField(u"approval_status", &M::approvalStatus)};
    }
    bool operator==(const InvoiceOut &) const = default;
};

/// Data of "search_invoices".
struct SearchInvoicesOut {
    QList<InvoiceOut> invoices;

    static auto jsonFields() { return std::tuple{jsonField(u"invoices", &SearchInvoicesOut::invoices)}; }
    bool operator==(const SearchInvoicesOut &) const = default;
};

/// Body of "submit_order": a credit-facility sale of the loaded order.
struct SubmitOrderIn {
    QString salesOrder;
    QString shift;
    QString posProfile;
    bool requestPrepayment = false;
    bool requestApproval = false;

    static auto jsonFields()
    {
        using M = SubmitOrderIn;
        return std::tuple{jsonField(u"sales_order", &M::salesOrder), jsonField(u"shift", &M::shift),
                          jsonField(u"pos_profile", &M::posProfile),
                          jsonField(u"request_prepayment", &M::requestPrepayment),
                          jsonField(u"request_approval", &M::requestApproval)};
    }
    bool operator==(const SubmitOrderIn &) const = default;
};

/// Body of "close_order".
struct StopOrderIn {
    QString shift;
    QString salesOrder;

    static auto jsonFields()
    {
        return std::tuple{jsonField(u"shift", &StopOrderIn::shift), jsonField(u"sales_order", &StopOrderIn::salesOrder)};
    }
    bool operator==(const StopOrderIn &) const = default;
};

/// Body of "pay_prepayment_request" (the client appends "api_version").
struct PayPrepaymentIn {
    QString salesOrder;
    QString posProfileId;
    QString openShiftId;
    double amount = 0;
    QString modeOfPayment;
    std::optional<QString> remarks;

    static auto jsonFields()
    {
        using M = PayPrepaymentIn;
        return std::tuple{jsonField(u"sales_order", &M::salesOrder), jsonField(u"pos_profile_id", &M::posProfileId),
                          jsonField(u"open_shift_id", &M::openShiftId), jsonField(u"amount", &M::amount),
                          jsonField(u"mode_of_payment", &M::modeOfPayment), jsonField(u"remarks", &M::remarks)};
    }
    bool operator==(const PayPrepaymentIn &) const = default;
};

/// The documents the server printed for a submitted order.
struct PdfPrintResult {
    QUrl orderPdf;
    std::optional<QUrl> invoicePdf;
    /// Read so that a malformed address is refused; the pick slip is not printed from here.
    std::optional<QUrl> pickSlipPdf;
    std::optional<QUrl> deliveryNotePdf;

    static auto jsonFields()
    {
        using M = PdfPrintResult;
        return std::tuple{jsonField(u"order_pdf", &M::orderPdf), jsonField(u"invoice_pdf", &M::invoicePdf),
                          jsonField(u"pick_slip_pdf", &M::pickSlipPdf),
                          jsonField(u"delivery_note_pdf", &M::deliveryNotePdf)};
    }
    bool operator==(const PdfPrintResult &) const = default;
};

/// Data of the "submit_order" answer.
struct SubmitOrderOut {
    QString salesOrder;
    std::optional<PdfPrintResult> pdfs;
    ApprovalOut approval;

    static auto jsonFields()
    {
        using M = SubmitOrderOut;
        return std::tuple{jsonField(u"sales_order", &M::salesOrder), jsonField(u"pdfs", &M::pdfs),
                          jsonField(u"approval", &M::approval)};
    }
    bool operator==(const SubmitOrderOut &) const = default;
};
