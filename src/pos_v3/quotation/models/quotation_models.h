#pragma once

#include "api/json/json_model.h"
#include "api/models/titled_item.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/models/order_models.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

/// One row of the quotation list (data of "search_quotations"). Dates the list shows stay as the server
/// wrote them; "modified" and "creation" must be ISO-8601 date-times.
struct QuotationOut {
    QString id;
    QString posProfile;
    TitledItem status;
    QString transactionDate;
    double grandTotal = 0;
    TitledItem currency;
    QString customer;
    std::optional<QString> customerName;
    std::optional<QString> customerMobile;
    QDateTime modified;
    QDateTime creation;
    QUrl pdf;
    /// The spreadsheet (".xlsx").
    QUrl excel;
    std::optional<QString> validTill;

    static auto jsonFields()
    {
        using M = QuotationOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"pos_profile", &M::posProfile),
                          jsonField(u"status", &M::status), jsonField(u"transaction_date", &M::transactionDate),
                          jsonField(u"grand_total", &M::grandTotal), jsonField(u"currency", &M::currency),
                          jsonField(u"customer", &M::customer), jsonField(u"customer_name", &M::customerName),
                          jsonField(u"customer_mobile", &M::customerMobile), jsonField(u"modified", &M::modified),
                          jsonField(u"creation", &M::creation), jsonField(u"pdf", &M::pdf),
                          jsonField(u"excel", &M::excel), jsonField(u"valid_till", &M::validTill)};
    }
    bool operator==(const QuotationOut &) const = default;
};

/// Data of "search_quotations": one page, in the server's order.
struct SearchQuotationsOut {
    QList<QuotationOut> quotations;

    static auto jsonFields() { return std::tuple{jsonField(u"quotations", &SearchQuotationsOut::quotations)}; }
    bool operator==(const SearchQuotationsOut &) const = default;
};

/// One line of a stored quotation.
struct QuotationItemOut {
    /// The server's id of this line.
    QString lineId;
    /// The item code.
    QString id;
    QString title;
    /// The unit rate as charged, net of the line's discount.
    double rate = 0;
    QStringList invoiceOfferId;
    /// Per unit.
    double discountAmount = 0;
    std::optional<QString> discountedQuantityFrom;
    bool isGivenItem = false;
    QString itemId;
    double priceListRate = 0;
    double quantity = 0;
    QString uom;
    double taxPercent = 0;
    QList<InvoiceItemTaxOut> taxes;

    /// A line priced at the list price with the quoted rate before its discount entered (so that it
    /// charges the quoted rate) and the server's title, taxed by the profile's sales taxes with the local
    /// item's own rates; locked when an offer gave it.
    [[nodiscard]] CartLinePtr toReturnCartLine(const TitledItem &currency, const POSItem &localItem, int lineNumber,
                                               const QList<SalesTax> &salesTaxes) const;

    static auto jsonFields()
    {
        using M = QuotationItemOut;
        return std::tuple{jsonField(u"line_id", &M::lineId), jsonField(u"id", &M::id), jsonField(u"title", &M::title),
                          jsonField(u"rate", &M::rate), jsonField(u"invoice_offer_id", &M::invoiceOfferId),
                          jsonField(u"discount_amount", &M::discountAmount),
                          jsonField(u"discounted_quantity_from", &M::discountedQuantityFrom),
                          jsonField(u"is_given_item", &M::isGivenItem), jsonField(u"item_id", &M::itemId),
                          jsonField(u"price_list_rate", &M::priceListRate), jsonField(u"quantity", &M::quantity),
                          jsonField(u"uom", &M::uom), jsonField(u"tax_percent", &M::taxPercent),
                          jsonField(u"taxes", &M::taxes)};
    }
    bool operator==(const QuotationItemOut &) const = default;
};

/// One stored quotation (data of "get_quotation_details").
struct QuotationDetailsOut {
    QString id;
    bool hasOffer = false;
    TitledItem currency;
    QDateTime transactionDate;
    std::optional<QDateTime> validTill;
    double grandTotal = 0;
    double additionalDiscountPercentage = 0;
    double discountAmount = 0;
    CustomerOut customer;
    QList<QuotationItemOut> items;

    /// The quotation as a sale to load: its lines in order, each needing its item among `localItems`
    /// (OrderItemNotFoundError otherwise); the grand total is also the outstanding amount.
    [[nodiscard]] ReturnInvoice toReturnInvoice(const QList<POSItem> &localItems,
                                                const QList<SalesTax> &salesTaxes) const;

    static auto jsonFields()
    {
        using M = QuotationDetailsOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"has_offer", &M::hasOffer),
                          jsonField(u"currency", &M::currency), jsonField(u"transaction_date", &M::transactionDate),
                          jsonField(u"valid_till", &M::validTill), jsonField(u"grand_total", &M::grandTotal),
                          jsonField(u"additional_discount_percentage", &M::additionalDiscountPercentage),
                          jsonField(u"discount_amount", &M::discountAmount), jsonField(u"customer", &M::customer),
                          jsonField(u"items", &M::items)};
    }
    bool operator==(const QuotationDetailsOut &) const = default;
};

/// One cart line as a line of the quotation draft.
struct QuotationTransactionItemIn {
    qint64 idx = 0;
    /// The server's row of the line; none for a line the server has not seen.
    std::optional<QString> rowId;
    QString itemCode;
    double quantity = 0;
    /// Per selected unit, before the line's discount.
    double rate = 0;
    /// Per unit.
    double discountAmount = 0;
    /// The unit the quantity and the rate are in.
    QString uom;
    bool isGivenItem = false;
    std::optional<QString> discountedQuantityFrom;
    QStringList appliedOffers;

    [[nodiscard]] static QuotationTransactionItemIn fromCartLine(const CartLine &line);

    static auto jsonFields()
    {
        using M = QuotationTransactionItemIn;
        return std::tuple{jsonField(u"idx", &M::idx), jsonField(u"row_id", &M::rowId),
                          jsonField(u"item_code", &M::itemCode), jsonField(u"quantity", &M::quantity),
                          jsonField(u"rate", &M::rate), jsonField(u"discount_amount", &M::discountAmount),
                          jsonField(u"uom", &M::uom), jsonField(u"is_given_item", &M::isGivenItem),
                          jsonField(u"discounted_quantity_from", &M::discountedQuantityFrom),
                          jsonField(u"applied_offers", &M::appliedOffers)};
    }
    bool operator==(const QuotationTransactionItemIn &) const = default;
};

/// Body of "validate_quotation": the cart as a quotation draft.
struct QuotationTransactionIn {
    QString shift;
    /// The draft this one revises; none for a new quotation.
    std::optional<QString> quotationId;
    QString customer;
    /// UTC, ISO-8601.
    QString timestamp;
    QString currency;
    double grandTotalDiscountPercentage = 0;
    double grandTotalDiscountValue = 0;
    /// Always null.
    std::optional<QString> validTill;
    QList<QuotationTransactionItemIn> items;
    /// Base64 of an uploaded CSV file of lines.
    std::optional<QString> csvFile;

    static auto jsonFields()
    {
        using M = QuotationTransactionIn;
        return std::tuple{jsonField(u"shift", &M::shift), jsonField(u"quotation_id", &M::quotationId),
                          jsonField(u"customer", &M::customer), jsonField(u"timestamp", &M::timestamp),
                          jsonField(u"currency", &M::currency),
                          jsonField(u"grand_total_discount_percentage", &M::grandTotalDiscountPercentage),
                          jsonField(u"grand_total_discount_value", &M::grandTotalDiscountValue),
                          jsonField(u"valid_till", &M::validTill), jsonField(u"items", &M::items),
                          jsonField(u"csv_file", &M::csvFile)};
    }
    bool operator==(const QuotationTransactionIn &) const = default;
};

/// A tax total of the quotation draft.
struct DraftQuotationTaxOut {
    QString id;
    double amount = 0;

    static auto jsonFields()
    {
        return std::tuple{jsonField(u"id", &DraftQuotationTaxOut::id),
                          jsonField(u"amount", &DraftQuotationTaxOut::amount)};
    }
    bool operator==(const DraftQuotationTaxOut &) const = default;
};

/// One line of the quotation draft as the server priced it.
struct QuotationTransactionItemOut {
    qint64 idx = 0;
    QString rowId;
    QString itemCode;
    double quantity = 0;
    QString unitOfMeasurement;
    double priceListRate = 0;
    /// The unit rate as charged, net of the line's discount.
    double rate = 0;
    double discountPercentage = 0;
    /// Per unit.
    double discountAmount = 0;
    double marginRateOrAmount = 0;
    double rateWithMargin = 0;
    QList<OfferOut> offers;
    QStringList appliedOffers;
    bool isGivenItem = false;
    std::optional<QString> serialNo;
    std::optional<QString> batchNo;
    std::optional<QString> discountedQuantityFrom;
    std::optional<double> maxDiscountPercent;
    std::optional<QString> marginType;

    /// An offer gave the line, or part of its quantity: it is the server's, not the user's.
    [[nodiscard]] bool isOffered() const { return isGivenItem || discountedQuantityFrom.has_value(); }

    /// A line of the local item priced at the list price with the draft's rate before its discount
    /// entered, so that it charges the draft's rate.
    [[nodiscard]] CartLinePtr toReturnCartLine(const TitledItem &currency, const POSItem &localItem, int lineNumber,
                                               const QList<SalesTax> &salesTaxes) const;

    static auto jsonFields()
    {
        using M = QuotationTransactionItemOut;
        return std::tuple{jsonField(u"idx", &M::idx),
                          jsonField(u"row_id", &M::rowId),
                          jsonField(u"item_code", &M::itemCode),
                          jsonField(u"quantity", &M::quantity),
                          jsonField(u"unit_of_measurement", &M::unitOfMeasurement),
                          jsonField(u"price_list_rate", &M::priceListRate),
                          jsonField(u"rate", &M::rate),
                          jsonField(u"discount_percentage", &M::discountPercentage),
                          jsonField(u"discount_amount", &M::discountAmount),
                          jsonField(u"margin_rate_or_amount", &M::marginRateOrAmount),
                          jsonField(u"rate_with_margin", &M::rateWithMargin),
                          jsonField(u"offers", &M::offers),
                          jsonField(u"applied_offers", &M::appliedOffers),
                          jsonField(u"is_given_item", &M::isGivenItem),
                          jsonField(u"serial_no", &M::serialNo),
                          jsonField(u"batch_no", &M::batchNo),
                          jsonField(u"discounted_quantity_from", &M::discountedQuantityFrom),
                          jsonField(u"max_discount_percent", &M::maxDiscountPercent),
                          jsonField(u"margin_type", &M::marginType)};
    }
    bool operator==(const QuotationTransactionItemOut &) const = default;
};

/// The cart lines rebuilt from a quotation draft.
struct Quotation {
    QList<CartLinePtr> lines;
};

/// The server's quotation draft (data of "validate_quotation").
struct QuotationTransactionOut {
    QString quotationId;
    double maxGrandTotalDiscountAmount = 0;
    double maxGrandTotalDiscountPercent = 0;
    double netTotal = 0;
    double additionalDiscountPercent = 0;
    double discountAmount = 0;
    QString additionalDiscountType;
    double totalQuantity = 0;
    double itemsTotal = 0;
    double grandTotal = 0;
    TitledItem currency;
    QList<OfferOut> offers;
    QList<DraftQuotationTaxOut> taxes;
    QUrl pdf;
    /// The spreadsheet (".xlsx").
    QUrl excel;
    QList<QuotationTransactionItemOut> items;

    /// The draft's lines in its order, each needing its item among `localItems` (OrderItemNotFoundError
    /// otherwise), in the draft's currency.
    [[nodiscard]] Quotation toQuotation(const QList<POSItem> &localItems, const QList<SalesTax> &salesTaxes) const;
    /// The draft's transaction discount and totals into the cart, each as its absolute value (the tax
    /// total is the sum of the absolute tax amounts); they win until the cart's server totals are cleared.
    void applyTotalsTo(POSCart &cart) const;

    static auto jsonFields()
    {
        using M = QuotationTransactionOut;
        return std::tuple{jsonField(u"quotation_id", &M::quotationId),
                          jsonField(u"max_grand_total_discount_amount", &M::maxGrandTotalDiscountAmount),
                          jsonField(u"max_grand_total_discount_percent", &M::maxGrandTotalDiscountPercent),
                          jsonField(u"net_total", &M::netTotal),
                          jsonField(u"additional_discount_percent", &M::additionalDiscountPercent),
                          jsonField(u"discount_amount", &M::discountAmount),
                          jsonField(u"additional_discount_type", &M::additionalDiscountType),
                          jsonField(u"total_quantity", &M::totalQuantity),
                          jsonField(u"items_total", &M::itemsTotal),
                          jsonField(u"grand_total", &M::grandTotal),
                          jsonField(u"currency", &M::currency),
                          jsonField(u"offers", &M::offers),
                          jsonField(u"taxes", &M::taxes),
                          jsonField(u"pdf", &M::pdf),
                          jsonField(u"excel", &M::excel),
                          jsonField(u"items", &M::items)};
    }
    bool operator==(const QuotationTransactionOut &) const = default;
};

/// Body of "submit_quotation": the validated draft.
struct SubmitQuotationIn {
    QString quotationId;

    static auto jsonFields() { return std::tuple{jsonField(u"quotation_id", &SubmitQuotationIn::quotationId)}; }
    bool operator==(const SubmitQuotationIn &) const = default;
};

/// Data of the "submit_quotation" answer; the addresses stay text (the exports use the draft's).
struct SubmitQuotationOut {
    QString quotationId;
    QString pdf;
    QString excel;

    static auto jsonFields()
    {
        using M = SubmitQuotationOut;
        return std::tuple{jsonField(u"quotation_id", &M::quotationId), jsonField(u"pdf", &M::pdf),
                          jsonField(u"excel", &M::excel)};
    }
    bool operator==(const SubmitQuotationOut &) const = default;
};
