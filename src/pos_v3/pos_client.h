#pragma once

#include "api/api_answer.h"
#include "api/api_calls.h"
#include "api/api_response.h"
#include "api/api_result.h"
#include "api/json/json_model.h"
#include "app/core/logging.h"
#include "file/download/stream_file_client.h"
#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/models/item_models.h"
#include "pos_v3/models/master_data_models.h"
#include "pos_v3/models/stock_models.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

class CallCancellation;

// Answer models defined with the documents, shifts, quotations and payment entries they serve. The
// operations that read them are templates defaulting to these, so they compile wherever the model does.
struct SearchInvoicesOut;
struct InvoiceDetailsOut;
struct POSPaymentEntryMasterDataOutputModel;
struct SearchOrdersOut;
struct SearchQuotationsOut;
struct OrderDetailsOut;
struct SubmitPaymentEntryOut;
struct POSCloseShiftOutputModel;
struct OpenShiftOut;
struct LossOfSalesReasonsOut;
struct QuotationDetailsOut;
struct SubmitOrderOut;
struct QuotationTransactionOut;
struct SubmitQuotationOut;

/// The prepayment state of a sales order, in the order the server's texts are listed.
enum class PrepaymentStatus { RequestPrepayment, PrepaymentPaid, RequestPayment, PaymentPaid };

/// The optional filters of the invoice search; a filter without value sends nothing.
struct InvoiceSearchFilters {
    std::optional<QString> customerName;
    std::optional<QString> customerMobile;
    std::optional<QString> invoiceNumber;
    std::optional<QString> sort;
    std::optional<QDateTime> postingDateFrom;
    std::optional<QDateTime> postingDateTo;
    std::optional<bool> isReadyToPay;
    std::optional<bool> approvalStatusIsSet;
    std::optional<QString> approvalStatus;
    std::optional<QString> approvalBlockReason;
};

/// The optional filters of the order search.
struct OrderSearchFilters {
    std::optional<QString> sort;
    std::optional<bool> approvalStatusIsSet;
    std::optional<QString> approvalStatus;
    std::optional<QString> approvalBlockReason;
    std::optional<PrepaymentStatus> prepaymentStatus;
};

/// Query pairs in the order they travel.
using QueryPairs = QList<std::pair<QString, QString>>;

/// A query key or value percent-encoded as a query component: letters, digits and "-._~" stay, a space
/// becomes "+", every other UTF-8 byte "%XX" (so "+" travels as "%2B").
[[nodiscard]] QByteArray encodeQueryComponent(const QString &text);

/// The path with its query, resolved against the site address as a URI reference: a path beginning with
/// "/" replaces the site's path, one without is merged with it.
[[nodiscard]] QUrl resolveEndpoint(const QUrl &siteAddress, const QString &path, const QueryPairs &query);

/**
 * @class POSClient
 * The POS server's endpoints, one operation each: the address under the signed-in site, the query in
 * its documented order or the JSON body, and the answer read into its model. A 2xx answer without data
 * is the failure "UnexpectedResponse"; an error answer is the server's failure. 401, 426, network errors
 * and unreadable answers are raised, for the caller's call wrapper. The client keeps nothing between calls.
 */
class POSClient
{
public:
    using Milliseconds = std::chrono::milliseconds;
    static constexpr Milliseconds DefaultTimeout = ApiCalls::DefaultTimeout;
    /// The answers' rows per page of the list endpoints.
    static constexpr int PageSize = 20;
    /// The largest master-data answer: a page of thousands of items or customers, or the profile.
    static constexpr qint64 MasterDataMaxAnswerBytes = qint64(64) << 20;

    POSClient(QUrl siteAddress, QString token);

    [[nodiscard]] const QUrl &siteAddress() const { return m_siteAddress; }

    // Sale and offers.
    [[nodiscard]] QCoro::Task<ApiResult<DraftInvoiceOut>> createDraftInvoice(ValidateTransactionIn transaction,
                                                                            Milliseconds timeout) const;
    [[nodiscard]] QCoro::Task<ApiResult<ItemOffersOut>> getItemOffers(QString itemCode, QString posProfile) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> updateOfferStatus(ApplyOfferInputModel request, bool apply) const;

    // Master data: answers up to MasterDataMaxAnswerBytes; a cancellation stops a call in the middle.
    using Cancellation = std::shared_ptr<const CallCancellation>;
    [[nodiscard]] QCoro::Task<ApiResult<MasterDataOut>> getMasterData(QString deviceId, QString posProfile,
                                                                     Cancellation cancellation = nullptr) const;
    [[nodiscard]] QCoro::Task<ApiResult<MasterItemDataOut>>
    getMasterItemData(QString posProfile, std::optional<QString> page, Cancellation cancellation = nullptr) const;
    [[nodiscard]] QCoro::Task<ApiResult<MasterItemPriceOut>>
    getMasterItemPriceData(QString posProfile, std::optional<QString> page, Cancellation cancellation = nullptr) const;
    [[nodiscard]] QCoro::Task<ApiResult<MasterTemplatesOut>>
    getTemplateMasterData(QString posProfile, std::optional<QString> page, Cancellation cancellation = nullptr) const;
    [[nodiscard]] QCoro::Task<ApiResult<MasterCustomerDataOut>>
    getMasterCustomerData(QString posProfile, std::optional<QString> page, Cancellation cancellation = nullptr) const;
    [[nodiscard]] QCoro::Task<ApiResult<POSProfileListOut>> getProfiles() const;

    // Stock and picking.
    [[nodiscard]] QCoro::Task<ApiResult<ItemListStockOut>>
    getStockItemsAvailability(QStringList itemCodes, QString posProfile, QString requestedType) const;
    [[nodiscard]] QCoro::Task<ApiResult<ItemQuickInfoOut>> getItemQuickInfo(QStringList itemCodes,
                                                                           QString posProfile) const;
    [[nodiscard]] QCoro::Task<ApiResult<PickingLocationOut>> searchPickingLocations(int offset, QString posProfile,
                                                                                   QString search) const;
    [[nodiscard]] QCoro::Task<ApiResult<PickingLocationOut>> getItemPickingLocations(QString itemCode, int offset,
                                                                                    QString posProfile) const;

    // Customers.
    [[nodiscard]] QCoro::Task<ApiResult<POSCustomerBalanceOutputModel>> getCustomerBalance(QString customerId,
                                                                                          QString posProfile) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> updateCustomer(UpdateCustomerIn customer) const;
    [[nodiscard]] QCoro::Task<ApiResult<TitledItem>> updateCustomerAddress(UpdateCustomerAddressIn address) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> deleteCustomerAddress(QString customerId, QString addressId) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> deleteCustomerEmail(QString customerId, QString email) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> deleteCustomerPhone(QString customerId, QString phone) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> createCustomerEmail(CustomerEmailIn email) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> createCustomerPhone(CustomerPhoneIn phone) const;
    [[nodiscard]] QCoro::Task<ApiResult<TitledItem>> createCustomerAddress(CustomerAddressInputModel address) const;
    [[nodiscard]] QCoro::Task<ApiResult<CreateCustomerOut>> createCustomer(CreateCustomerIn customer) const;

    // Orders and the cashier.
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> sendOrderToCashier(QString salesOrderId, QString shiftId) const;

    /// The text of a prepayment state in the order search.
    [[nodiscard]] static QString prepaymentStatusText(PrepaymentStatus status);
    /// The query of "search_invoices", optional pairs in their order.
    [[nodiscard]] static QueryPairs invoiceSearchQuery(int offset, const QString &posProfile,
                                                       const std::optional<QString> &search,
                                                       const InvoiceSearchFilters &filters);
    /// The query of "search_orders", optional pairs in their order.
    [[nodiscard]] static QueryPairs orderSearchQuery(int offset, const QString &posProfile,
                                                     const std::optional<QString> &search,
                                                     const OrderSearchFilters &filters);

    template<typename Out = SearchInvoicesOut>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> searchInvoices(int offset, QString posProfile,
                                                             std::optional<QString> search,
                                                             InvoiceSearchFilters filters = {}) const
    {
        return get<Out>(u"search_invoices", invoiceSearchQuery(offset, posProfile, search, filters),
                        QStringLiteral("searchInvoices"));
    }
    template<typename Out = InvoiceDetailsOut>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> getInvoiceDetails(QString invoiceId) const
    {
        return get<Out>(u"get_invoice_details", {{QStringLiteral("invoice"), invoiceId}, apiVersion(12)},
                        QStringLiteral("getInvoiceDetails"));
    }
    template<typename Out = SearchOrdersOut>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> searchOrders(int offset, QString posProfile, std::optional<QString> search,
                                                           OrderSearchFilters filters = {}) const
    {
        return get<Out>(u"search_orders", orderSearchQuery(offset, posProfile, search, filters),
                        QStringLiteral("searchOrders"));
    }
    template<typename Out = OrderDetailsOut>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> getOrderDetails(QString orderId) const
    {
        return get<Out>(u"get_order_details", {{QStringLiteral("order"), orderId}, apiVersion(10)},
                        QStringLiteral("getOrderDetails"));
    }
    template<typename Out = SubmitOrderOut, typename In>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> submitOrder(In order) const
    {
        return post<Out>(u"submit_order", {apiVersion(1)}, writeBody(order), QStringLiteral("submitOrder"));
    }
    /// Runs the body of submitOrder (its name in the logs) without an answer model.
    template<typename In>
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> stopOrder(In order) const
    {
        return postNoData(u"close_order", {apiVersion(1)}, writeBody(order), QStringLiteral("submitOrder"));
    }
    /// "api_version" 1 travels as the body's last key.
    template<typename In>
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> payPrepayment(In payment) const
    {
        return postNoData(u"pay_prepayment_request", {},
                          writeBody(payment).add(QStringLiteral("api_version"), qint64(1)),
                          QStringLiteral("payPrepayment"));
    }

    // Offline sales.
    /// The time-out is the upload's own (the synchroniser's tests shorten it).
    template<typename In>
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> syncTransactions(QList<In> transactions,
                                                                      Milliseconds timeout = DefaultTimeout) const
    {
        JsonArrayWriter list;
        for (const In &transaction : transactions) {
            list.append(writeBody(transaction));
        }
        JsonObjectWriter body;
        body.add(QStringLiteral("await_validation"), false).add(QStringLiteral("transactions"), list);
        return postNoData(u"sync_transactions", {apiVersion(2)}, body, QStringLiteral("syncTransactions"), timeout);
    }

    // Payment entries and lost sales.
    template<typename Out = POSPaymentEntryMasterDataOutputModel>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> getPaymentEntryMasterData(QString posProfile) const
    {
        return get<Out>(u"get_payment_entry_master_data", {{QStringLiteral("pos_profile"), posProfile}},
                        QStringLiteral("getPaymentEntryMasterData"));
    }
    template<typename Out = SubmitPaymentEntryOut, typename In>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> submitPaymentEntry(In paymentEntry) const
    {
        return post<Out>(u"create_payment_entry", {}, writeBody(paymentEntry), QStringLiteral("submitPaymentEntry"));
    }
    template<typename Out = LossOfSalesReasonsOut>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> getLostOfSalesReasons() const
    {
        return get<Out>(u"get_loss_of_sale_reasons", {}, QStringLiteral("getLostOfSalesReasons"));
    }
    template<typename In>
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> createLossOfSale(In lostSale) const
    {
        return postNoData(u"create_loss_of_sale", {}, writeBody(lostSale), QStringLiteral("createLossOfSale"));
    }

    // Shifts.
    template<typename Out = OpenShiftOut, typename In>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> openShift(In opening) const
    {
        return post<Out>(u"open_shift", {}, writeBody(opening), QStringLiteral("openShift"));
    }
    template<typename Out = POSCloseShiftOutputModel, typename In>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> closeShift(In closing) const
    {
        return post<Out>(u"close_shift", {apiVersion(4)}, writeBody(closing), QStringLiteral("closeShift"));
    }

    // Quotations.
    template<typename Out = SearchQuotationsOut>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> searchQuotations(int offset, QString posProfile, QString search) const
    {
        QueryPairs query{{QStringLiteral("api_version"), QStringLiteral("2")}};
        query.append(pagedQuery(QStringLiteral("pos_profile"), posProfile, offset));
        if (!search.isEmpty()) {
            query.append({QStringLiteral("search"), search});
        }
        return get<Out>(u"search_quotations", query, QStringLiteral("searchQuotations"));
    }
    template<typename Out = QuotationDetailsOut>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> getQuotationDetails(QString quotationId) const
    {
        return get<Out>(u"get_quotation_details", {{QStringLiteral("quotation_id"), quotationId}, apiVersion(2)},
                        QStringLiteral("getQuotationDetails"));
    }
    template<typename Out = QuotationTransactionOut, typename In>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> validateQuotation(In quotation) const
    {
        return post<Out>(u"validate_quotation", {apiVersion(4)}, writeBody(quotation), QStringLiteral("validateQuotation"));
    }
    template<typename Out = SubmitQuotationOut, typename In>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> submitQuotation(In quotation) const
    {
        return post<Out>(u"submit_quotation", {}, writeBody(quotation), QStringLiteral("submitQuotation"));
    }
    /// The quotation items template written into the folder ("quotation_template.csv" unless the server
    /// names it); a failure, never an exception.
    [[nodiscard]] QCoro::Task<ApiResult<QString>> downloadQuotationItemsTemplate(QString folder) const;

    /// The address of an endpoint ("/api/method/vexa_pos.api." + name) with its query.
    [[nodiscard]] QUrl endpointUrl(QStringView name, const QueryPairs &query) const;

private:
    enum class Method { Get, Post, Delete };

    [[nodiscard]] static std::pair<QString, QString> apiVersion(int version)
    {
        return {QStringLiteral("api_version"), QString::number(version)};
    }
    [[nodiscard]] static QueryPairs pagedQuery(const QString &profileKey, const QString &posProfile, int offset);
    /// The master-data page query: the profile, the api version where pinned, then the page when given.
    [[nodiscard]] static QueryPairs masterPageQuery(const QString &posProfile, std::optional<int> version,
                                                    const std::optional<QString> &page);

    template<typename In>
    [[nodiscard]] static JsonObjectWriter writeBody(const In &body)
    {
        return JsonModelDetail::writeObject(body);
    }
    template<typename Out>
    [[nodiscard]] static auto dataReader()
    {
        return readDataObject([](const QJsonObject &object) { return JsonModelDetail::readObject<Out>(object); });
    }
    [[nodiscard]] static QJsonValue rawData(const QJsonValue &value) { return value; }

    /// The one call body: sends, then reads the answer with the endpoint's data reader.
    template<typename Out, typename ReadData>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> send(Method method, QUrl url, std::optional<QByteArray> body,
                                                   Milliseconds timeout, QString name, ReadData readData,
                                                   AnswerOptions answer = AnswerOptions()) const
    {
        HttpResponse response;
        switch (method) {
        case Method::Get:
            response = co_await ApiCalls::get(url, timeout, m_token, name, m_logger, std::move(answer));
            break;
        case Method::Post:
            response = co_await ApiCalls::post(url, name, std::move(body), m_logger, timeout, m_token);
            break;
        case Method::Delete:
            response = co_await ApiCalls::del(url, name, m_logger, m_token);
            break;
        }
        co_return decodeApiAnswer(response, name, m_logger, [&readData](const QJsonObject &envelope) {
            return ApiResponse<Out>::fromJson(envelope, readData);
        });
    }

    template<typename Out>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> get(QStringView endpoint, QueryPairs query, QString name) const
    {
        return send<Out>(Method::Get, endpointUrl(endpoint, query), std::nullopt, DefaultTimeout, std::move(name),
                         dataReader<Out>());
    }
    /// A master-data GET: the larger answer bound, and the caller's cancellation.
    template<typename Out>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> masterDataGet(QStringView endpoint, QueryPairs query, QString name,
                                                            Cancellation cancellation) const
    {
        AnswerOptions answer;
        answer.maxBodyBytes = MasterDataMaxAnswerBytes;
        answer.cancellation = std::move(cancellation);
        return send<Out>(Method::Get, endpointUrl(endpoint, query), std::nullopt, DefaultTimeout, std::move(name),
                         dataReader<Out>(), std::move(answer));
    }
    template<typename Out>
    [[nodiscard]] QCoro::Task<ApiResult<Out>> post(QStringView endpoint, QueryPairs query, const JsonObjectWriter &body,
                                                   QString name, Milliseconds timeout = DefaultTimeout) const
    {
        return send<Out>(Method::Post, endpointUrl(endpoint, query), body.toJson(), timeout, std::move(name),
                         dataReader<Out>());
    }
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> postNoData(QStringView endpoint, QueryPairs query,
                                                                const JsonObjectWriter &body, QString name,
                                                                Milliseconds timeout = DefaultTimeout) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> deleteNoData(QStringView endpoint, QueryPairs query,
                                                                  QString name) const;

    Logger m_logger;
    QUrl m_siteAddress;
    QString m_token;
    StreamFileClient m_fileClient;
};
