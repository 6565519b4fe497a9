/*
 * Turns each server call of the point of sale into an endpoint name, a query and, where needed, a
 * JSON body, and returns a task that yields the typed result or an error. The endpoint methods
 * hold little logic: they collect parameters and pass them to shared get, post, delete and
 * master-data helpers, together with a name for the call. Addresses go through endpointUrl() and
 * resolveEndpoint(), which apply one encoding to keys and values. The search methods build their
 * queries in separate functions that leave out filters that are not set. The site address and
 * token are fixed at construction and shared with the file client, which handles the template
 * download.
 */
#include "pos_client.h"

#include "app/core/date_time_helper.h"

using namespace Qt::StringLiterals;

namespace
{
// The leading slash matters when the address is resolved: it replaces any path of the site
// address. With a site path of "/shop/", this prefix gives "/api/method/...", while the template
// path below, which has no leading slash, gives "/shop/api/method/...".
const QString EndpointPrefix = u"/api/method/vexa_pos.api."_s;
const QString QuotationTemplatePath = u"api/method/vexa_pos.api.download_quotation_items_template"_s;

// These are the characters a URL may carry unencoded. Bytes of multi-byte UTF-8 characters fall
// outside every range, whether char is signed or not, and so get encoded.
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// Pairs keep their order and repeated keys are kept. Encoding keys and values separately means
// that an '&' or '=' inside a value cannot split the query.
QByteArray encodeQuery(const QueryPairs &query)
{
    QByteArray encoded;
    for (const auto &[key, value] : query) {
        if (!encoded.isEmpty()) {
            encoded += '&';
        }
        encoded += encodeQueryComponent(key) + '=' + encodeQueryComponent(value);
    }
    return encoded;
}

// An absent value and an empty one are treated alike: the key is left out instead of being sent
// with nothing after the equals sign.
void addWhenNotEmpty(QueryPairs &query, const QString &key, const std::optional<QString> &value)
{
    if (value && !value->isEmpty()) {
        query.append({key, *value});
    }
}

void addApprovalFilters(QueryPairs &query, std::optional<bool> approvalStatusIsSet,
                        const std::optional<QString> &approvalStatus, const std::optional<QString> &approvalBlockReason)
{
    if (approvalStatusIsSet) {
        query.append({u"approval_status_is_set"_s, u"true"_s});
    }
    // "All" stands for no restriction, so it is expressed by leaving the parameter out.
    if (approvalStatus && *approvalStatus != "All"_L1) {
        query.append({u"approval_status"_s, *approvalStatus});
    }
    addWhenNotEmpty(query, u"approval_block_reason"_s, approvalBlockReason);
}
} // namespace

// Encodes the text byte by byte from its UTF-8 form, in the style of HTML forms, where a space
// becomes '+'. For example "é b" is the bytes C3 A9 20 62 and gives "%C3%A9+b". A literal plus
// sign becomes "%2B", so it cannot be mistaken for a space.
QByteArray encodeQueryComponent(const QString &text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : text.toUtf8()) {
        if (isUnreserved(c)) {
            encoded += c;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            // The cast is needed where char is signed: byte C3 would be negative there and its
            // shifted value no valid index. As unsigned it splits into 12 and 3, giving 'C' and
            // '3'.
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0F];
        }
    }
    return encoded;
}

QUrl resolveEndpoint(const QUrl &siteAddress, const QString &path, const QueryPairs &query)
{
    // Slashes stay as separators while a '?' or '#' in the path is encoded, so neither can start a
    // query or a fragment early.
    QByteArray reference = QUrl::toPercentEncoding(path, "/");
    if (!query.isEmpty()) {
        reference += '?' + encodeQuery(query);
    }
    // Both parts are already percent-encoded, so they are parsed as encoded text; treating them as
    // plain text could encode the percent signs a second time.
    return siteAddress.resolved(QUrl::fromEncoded(reference, QUrl::StrictMode));
}

// The token is needed twice, so it is copied into m_token and then moved into the file client.
// Members are initialised in the order of their declaration, not of this list: m_siteAddress and
// m_token must be declared before m_fileClient, which reads the stored address and empties the
// parameter.
POSClient::POSClient(QUrl siteAddress, QString token)
    : m_logger(makeLogger(u"POSClient"_s))
    , m_siteAddress(std::move(siteAddress))
    , m_token(token)
    , m_fileClient(m_siteAddress, std::move(token))
{
}

QUrl POSClient::endpointUrl(QStringView name, const QueryPairs &query) const
{
    return resolveEndpoint(m_siteAddress, EndpointPrefix + name, query);
}

// The profile's key is a parameter so that a caller can choose its spelling. offset is the start
// position sent to the server, and count is the fixed PageSize, so callers step through results by
// changing offset alone.
QueryPairs POSClient::pagedQuery(const QString &profileKey, const QString &posProfile, int offset)
{
    return {{profileKey, posProfile}, {u"offset"_s, QString::number(offset)}, {u"count"_s, QString::number(PageSize)}};
}

// Without a version no version parameter is sent, and an absent or empty page leaves the page
// parameter out as well.
QueryPairs POSClient::masterPageQuery(const QString &posProfile, std::optional<int> version,
                                      const std::optional<QString> &page)
{
    QueryPairs query{{u"pos_profile"_s, posProfile}};
    if (version) {
        query.append(apiVersion(*version));
    }
    addWhenNotEmpty(query, u"page"_s, page);
    return query;
}

QString POSClient::prepaymentStatusText(PrepaymentStatus status)
{
    switch (status) {
    case PrepaymentStatus::RequestPrepayment:
        return u"Request Prepayment"_s;
    case PrepaymentStatus::PrepaymentPaid:
        return u"Prepayment Paid"_s;
    case PrepaymentStatus::RequestPayment:
        return u"Request Payment"_s;
    // Leaves the switch for the return below, which gives the function a result on every path.
    // There is no default label, so compilers can warn when a new status is not handled here.
    case PrepaymentStatus::PaymentPaid:
        break;
    }
    return u"Payment Paid"_s;
}

// The version, profile and paging pairs are present in each query; the rest depends on what was
// entered. With only a search text "INV 1", the query ends in "search=INV+1" after encoding. The
// two date limits are independent, so a range may be open on either side.
QueryPairs POSClient::invoiceSearchQuery(int offset, const QString &posProfile, const std::optional<QString> &search,
                                         const InvoiceSearchFilters &filters)
{
    QueryPairs query{{u"api_version"_s, u"7"_s}};
    query.append(pagedQuery(u"pos_profile"_s, posProfile, offset));
    addWhenNotEmpty(query, u"search"_s, search);
    addWhenNotEmpty(query, u"customer_name"_s, filters.customerName);
    addWhenNotEmpty(query, u"customer_mobile"_s, filters.customerMobile);
    addWhenNotEmpty(query, u"invoice_number"_s, filters.invoiceNumber);
    addWhenNotEmpty(query, u"sort"_s, filters.sort);
    if (filters.postingDateFrom) {
        query.append({u"date_from"_s, DateTimeHelper::asDate(*filters.postingDateFrom)});
    }
    if (filters.postingDateTo) {
        query.append({u"date_to"_s, DateTimeHelper::asDate(*filters.postingDateTo)});
    }
    // Three cases: no value sends no payment status, true asks for "Ready To Pay" and false asks
    // for "Draft". Testing the optional alone would not tell the last two apart.
    if (filters.isReadyToPay) {
        query.append({u"payment_status"_s, *filters.isReadyToPay ? u"Ready To Pay"_s : u"Draft"_s});
    }
    addApprovalFilters(query, filters.approvalStatusIsSet, filters.approvalStatus, filters.approvalBlockReason);
    return query;
}

// Uses its own API version, 9 against 7 for invoices, so the two searches can move to newer
// versions separately.
QueryPairs POSClient::orderSearchQuery(int offset, const QString &posProfile, const std::optional<QString> &search,
                                       const OrderSearchFilters &filters)
{
    QueryPairs query{{u"api_version"_s, u"9"_s}};
    query.append(pagedQuery(u"pos_profile"_s, posProfile, offset));
    addWhenNotEmpty(query, u"search"_s, search);
    addWhenNotEmpty(query, u"sort"_s, filters.sort);
    addApprovalFilters(query, filters.approvalStatusIsSet, filters.approvalStatus, filters.approvalBlockReason);
    if (filters.prepaymentStatus) {
        query.append({u"prepayment_status"_s, prepaymentStatusText(*filters.prepaymentStatus)});
    }
    return query;
}

// This is an ordinary function, not a coroutine: the address and the JSON text are built before
// the task is returned. Callers can therefore pass a temporary body or a local one that ends with
// their own scope. Keep this in mind before adding a co_await here.
QCoro::Task<ApiResult<QJsonValue>> POSClient::postNoData(QStringView endpoint, QueryPairs query,
                                                         const JsonObjectWriter &body, QString name,
                                                         Milliseconds timeout) const
{
    return send<QJsonValue>(Method::Post, endpointUrl(endpoint, query), body.toJson(), timeout, std::move(name),
                            &rawData);
}

// Sends no body at all, so whatever identifies the thing to delete has to be in the query.
QCoro::Task<ApiResult<QJsonValue>> POSClient::deleteNoData(QStringView endpoint, QueryPairs query, QString name) const
{
    return send<QJsonValue>(Method::Delete, endpointUrl(endpoint, query), std::nullopt, DefaultTimeout, std::move(name),
                            &rawData);
}

// The caller sets the time limit for this call, and the transaction builds its own request body
// instead of going through writeBody().
QCoro::Task<ApiResult<DraftInvoiceOut>> POSClient::createDraftInvoice(ValidateTransactionIn transaction,
                                                                     Milliseconds timeout) const
{
    return post<DraftInvoiceOut>(u"create_update_validate_draft_invoice", {}, transaction.toRequestBody(),
                                 u"createDraftInvoice"_s, timeout);
}

QCoro::Task<ApiResult<ItemOffersOut>> POSClient::getItemOffers(QString itemCode, QString posProfile) const
{
    return get<ItemOffersOut>(u"get_offer_by_item", {{u"pos_profile"_s, posProfile}, {u"item_code"_s, itemCode}},
                              u"getItemOffers"_s);
}

// Both directions send the same body under the same call name; the endpoint alone tells applying
// from removing, so the flag must match the caller's intent.
QCoro::Task<ApiResult<QJsonValue>> POSClient::updateOfferStatus(ApplyOfferInputModel request, bool apply) const
{
    return postNoData(apply ? u"apply_offer" : u"unapply_offer", {}, writeBody(request), u"updateOfferStatus"_s);
}

QCoro::Task<ApiResult<MasterDataOut>> POSClient::getMasterData(QString deviceId, QString posProfile,
                                                               Cancellation cancellation) const
{
    // The cancellation is moved into the request, which lets the caller stop a long load.
    return masterDataGet<MasterDataOut>(u"get_master_data",
                                        {{u"device"_s, deviceId}, {u"pos_profile"_s, posProfile}, apiVersion(17)},
                                        u"getMasterData"_s, std::move(cancellation));
}

QCoro::Task<ApiResult<MasterItemDataOut>> POSClient::getMasterItemData(QString posProfile, std::optional<QString> page,
                                                                      Cancellation cancellation) const
{
    // Of the paged master-data loads here, this one passes a version (6); the item prices,
    // templates and customers send none.
    return masterDataGet<MasterItemDataOut>(u"get_item_master_data", masterPageQuery(posProfile, 6, page),
                                            u"getMasterItemData"_s, std::move(cancellation));
}

QCoro::Task<ApiResult<MasterItemPriceOut>> POSClient::getMasterItemPriceData(QString posProfile,
                                                                            std::optional<QString> page,
                                                                            Cancellation cancellation) const
{
    return masterDataGet<MasterItemPriceOut>(u"get_item_price_master_data",
                                             masterPageQuery(posProfile, std::nullopt, page),
                                             u"getMasterItemPriceData"_s, std::move(cancellation));
}

QCoro::Task<ApiResult<MasterTemplatesOut>> POSClient::getTemplateMasterData(QString posProfile,
                                                                           std::optional<QString> page,
                                                                           Cancellation cancellation) const
{
    return masterDataGet<MasterTemplatesOut>(u"get_template_master_data",
                                             masterPageQuery(posProfile, std::nullopt, page),
                                             u"getTemplateMasterData"_s, std::move(cancellation));
}

QCoro::Task<ApiResult<MasterCustomerDataOut>> POSClient::getMasterCustomerData(QString posProfile,
                                                                              std::optional<QString> page,
                                                                              Cancellation cancellation) const
{
    return masterDataGet<MasterCustomerDataOut>(u"get_customer_master_data",
                                                masterPageQuery(posProfile, std::nullopt, page),
                                                u"getMasterCustomerData"_s, std::move(cancellation));
}

QCoro::Task<ApiResult<POSProfileListOut>> POSClient::getProfiles() const
{
    return get<POSProfileListOut>(u"get_profiles", {apiVersion(3)}, u"getProfiles"_s);
}

// A read sent as a POST, so the list of item codes travels in the body and does not lengthen the
// address.
QCoro::Task<ApiResult<ItemListStockOut>> POSClient::getStockItemsAvailability(QStringList itemCodes, QString posProfile,
                                                                             QString requestedType) const
{
    JsonObjectWriter body;
    body.add(u"pos_profile"_s, posProfile).add(u"items"_s, itemCodes).add(u"requested_type"_s, requestedType);
    return post<ItemListStockOut>(u"get_item_stock", {apiVersion(3)}, body, u"getStockItemsAvailability"_s);
}

QCoro::Task<ApiResult<ItemQuickInfoOut>> POSClient::getItemQuickInfo(QStringList itemCodes, QString posProfile) const
{
    JsonObjectWriter body;
    body.add(u"pos_profile"_s, posProfile).add(u"items"_s, itemCodes);
    return post<ItemQuickInfoOut>(u"get_item_quick_info", {apiVersion(3)}, body, u"getItemQuickInfo"_s);
}

QCoro::Task<ApiResult<PickingLocationOut>> POSClient::searchPickingLocations(int offset, QString posProfile,
                                                                            QString search) const
{
    // The shared paging pairs suffice here because this endpoint takes the profile as
    // "pos_profile"; an empty search adds no parameter.
    QueryPairs query = pagedQuery(u"pos_profile"_s, posProfile, offset);
    if (!search.isEmpty()) {
        query.append({u"search"_s, search});
    }
    // Shares the body of the item's picking locations, and so its name in the logs.
    return get<PickingLocationOut>(u"search_picking_locations", query, u"getItemPickingLocations"_s);
}

QCoro::Task<ApiResult<PickingLocationOut>> POSClient::getItemPickingLocations(QString itemCode, int offset,
                                                                             QString posProfile) const
{
    // This endpoint expects the profile under "pos_profile_id", unlike the search above, so the
    // key must not be changed to match the others.
    return get<PickingLocationOut>(u"get_item_picking_locations",
                                   {{u"pos_profile_id"_s, posProfile},
                                    {u"item_code"_s, itemCode},
                                    {u"offset"_s, QString::number(offset)},
                                    {u"count"_s, QString::number(PageSize)}},
                                   u"getItemPickingLocations"_s);
}

QCoro::Task<ApiResult<POSCustomerBalanceOutputModel>> POSClient::getCustomerBalance(QString customerId,
                                                                                   QString posProfile) const
{
    return get<POSCustomerBalanceOutputModel>(
        u"get_customer_balance", {{u"customer"_s, customerId}, {u"pos_profile"_s, posProfile}, apiVersion(2)},
        u"getCustomerBalance"_s);
}

QCoro::Task<ApiResult<QJsonValue>> POSClient::updateCustomer(UpdateCustomerIn customer) const
{
    return postNoData(u"update_customer", {apiVersion(2)}, writeBody(customer), u"updateCustomer"_s);
}

QCoro::Task<ApiResult<TitledItem>> POSClient::updateCustomerAddress(UpdateCustomerAddressIn address) const
{
    return post<TitledItem>(u"update_customer_address", {}, writeBody(address), u"updateCustomerAddress"_s);
}

// Both ids are sent, so the request names the customer as well as the address to remove from it.
QCoro::Task<ApiResult<QJsonValue>> POSClient::deleteCustomerAddress(QString customerId, QString addressId) const
{
    return deleteNoData(u"delete_customer_address", {{u"customer"_s, customerId}, {u"address"_s, addressId}},
                        u"deleteCustomerAddress"_s);
}

QCoro::Task<ApiResult<QJsonValue>> POSClient::deleteCustomerEmail(QString customerId, QString email) const
{
    return deleteNoData(u"delete_customer_email", {{u"customer"_s, customerId}, {u"email"_s, email}},
                        u"deleteCustomerEmail"_s);
}

// Relies on the query encoding for international numbers: "+49" is sent as "%2B49", since a bare
// plus sign would be read as a space by a form decoder.
QCoro::Task<ApiResult<QJsonValue>> POSClient::deleteCustomerPhone(QString customerId, QString phone) const
{
    return deleteNoData(u"delete_customer_phone", {{u"customer"_s, customerId}, {u"phone"_s, phone}},
                        u"deleteCustomerPhone"_s);
}

QCoro::Task<ApiResult<QJsonValue>> POSClient::createCustomerEmail(CustomerEmailIn email) const
{
    return postNoData(u"add_customer_email", {}, writeBody(email), u"createCustomerEmail"_s);
}

QCoro::Task<ApiResult<QJsonValue>> POSClient::createCustomerPhone(CustomerPhoneIn phone) const
{
    return postNoData(u"add_customer_phone", {}, writeBody(phone), u"createCustomerPhone"_s);
}

QCoro::Task<ApiResult<TitledItem>> POSClient::createCustomerAddress(CustomerAddressInputModel address) const
{
    return post<TitledItem>(u"add_customer_address", {apiVersion(2)}, writeBody(address), u"createCustomerAddress"_s);
}

QCoro::Task<ApiResult<CreateCustomerOut>> POSClient::createCustomer(CreateCustomerIn customer) const
{
    return post<CreateCustomerOut>(u"create_customer", {}, writeBody(customer), u"createCustomer"_s);
}

// The order and the shift travel in the JSON body; the query stays empty, so no API version is
// sent.
QCoro::Task<ApiResult<QJsonValue>> POSClient::sendOrderToCashier(QString salesOrderId, QString shiftId) const
{
    JsonObjectWriter body;
    body.add(u"sales_order"_s, salesOrderId).add(u"shift"_s, shiftId);
    return postNoData(u"send_order_to_cashier", {}, body, u"sendOrderToCashier"_s);
}

QCoro::Task<ApiResult<QString>> POSClient::downloadQuotationItemsTemplate(QString folder) const
{
    // Resolved directly, because endpointUrl() would put EndpointPrefix before a path that is
    // already complete. The file client does the transfer and receives the target folder together
    // with a fixed file name.
    return m_fileClient.streamFile(resolveEndpoint(m_siteAddress, QuotationTemplatePath, {apiVersion(1)}),
                                   std::move(folder), u"quotation_template.csv"_s);
}
