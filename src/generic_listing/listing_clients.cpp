/*
 * Sends a listing's three requests: its metadata, one page of rows, and an action on a row. Each
 * request method builds an address with resolveEndpoint, makes the call as a task, awaits it and
 * hands the response to decodeApiAnswer with the parser for its answer type. ListingParams carries
 * the search, sort and filter texts to pageAddress, which writes them into the query in the order
 * they were set.
 */
#include "listing_clients.h"

#include "api/api_answer.h"
#include "api/api_calls.h"
#include "api/json/json_writer.h"
#include "pos_v3/pos_client.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace
{
const QString MetadataPath = u"/api/method/vexa_pos.api.listing_metadata"_s;
const QString ListPath = u"/api/method/vexa_pos.api.listing"_s;
// No leading slash here: this path goes below the site's own path, while the two above start at
// the site's root. Adding or dropping a slash changes the address on sites that have a path.
const QString ActionPath = u"api/method/vexa_pos.api.submit_listing_action"_s;
} // namespace

void ListingParams::set(const QString &key, QStringList values)
{
    // Replacing in place keeps the key's position: setting a, b and then a again still gives a
    // before b.
    for (Entry &entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(values);
            return;
        }
    }
    m_entries.append({key, std::move(values)});
}

bool ListingParams::contains(const QString &key) const
{
    return std::ranges::any_of(m_entries, [&](const Entry &entry) { return entry.first == key; });
}

QStringList ListingParams::value(const QString &key) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == key) {
            return entry.second;
        }
    }
    // An unset key and a key set to an empty list both give an empty list; contains tells them
    // apart.
    return {};
}

DefaultListingMetaDataClient::DefaultListingMetaDataClient(QUrl siteAddress, QString token, QString businessObject)
    : m_logger(makeLogger(u"DefaultListingMetaDataClient"_s))
    , m_siteAddress(std::move(siteAddress))
    , m_token(std::move(token))
    , m_businessObject(std::move(businessObject))
{
}

QCoro::Task<ApiResult<ListingMetadataOut>> DefaultListingMetaDataClient::getMetaData() const
{
    const QUrl url = resolveEndpoint(m_siteAddress, MetadataPath, {{u"business_object"_s, m_businessObject}});
    // Made apart from the await: g++ 12 destroys the temporaries of a co_await expression twice.
    auto request = ApiCalls::get(url, ApiCalls::DefaultTimeout, m_token, u"getMetaData"_s, m_logger);
    const HttpResponse response = co_await std::move(request);
    // The logger member is read after the await, so the client must outlive the task; callers keep
    // a shared pointer to it meanwhile.
    co_return decodeApiAnswer(response, u"getMetaData"_s, m_logger, &ListingMetadataResponse::fromJson);
}

DefaultListingClient::DefaultListingClient(QUrl siteAddress, QString token, QString businessObject)
    : m_logger(makeLogger(u"DefaultListingClient"_s))
    , m_siteAddress(std::move(siteAddress))
    , m_token(std::move(token))
    , m_businessObject(std::move(businessObject))
{
}

QUrl DefaultListingClient::pageAddress(const QUrl &siteAddress, const QString &businessObject, int pageSize,
                                       const ListingParams &params, int offset)
{
    QueryPairs query{{u"business_object"_s, businessObject},
                     {u"offset"_s, QString::number(offset)},
                     {u"count"_s, QString::number(pageSize)}};
    // A key with an empty list matches neither branch and is left out of the query.
    for (const auto &[key, values] : params.entries()) {
        if (values.size() == 1) {
            query.append({key, values.first()});
        } else if (values.size() > 1) {
            query.append({key, QString::fromUtf8(encodeJsonValue(QJsonArray::fromStringList(values)))});
        }
    }
    return resolveEndpoint(siteAddress, ListPath, query);
}

QCoro::Task<ApiResult<ListingItemsOut>> DefaultListingClient::getList(int pageSize, ListingParams params, int offset) const
{
    const QUrl url = pageAddress(m_siteAddress, m_businessObject, pageSize, params, offset);
    auto request = ApiCalls::get(url, ApiCalls::DefaultTimeout, m_token, u"getList"_s, m_logger);
    const HttpResponse response = co_await std::move(request);
    co_return decodeApiAnswer(response, u"getList"_s, m_logger, &ListingItemsResponse::fromJson);
}

// The business object comes before the token here, the reverse of the other two clients; both are
// QString, so swapped arguments still compile.
DefaultActionsClient::DefaultActionsClient(QUrl siteAddress, QString businessObject, QString token)
    : m_logger(makeLogger(u"DefaultActionsClient"_s))
    , m_siteAddress(std::move(siteAddress))
    , m_businessObject(std::move(businessObject))
    , m_token(std::move(token))
{
}

QCoro::Task<ApiResult<QJsonValue>> DefaultActionsClient::submitAction(QString action, QString itemId, QString notes) const
{
    JsonObjectWriter body;
    // The business object travels as "module" here, not as "business_object" as in the two GET
    // requests.
    body.add(u"module"_s, m_businessObject).add(u"action"_s, action).add(u"itemId"_s, itemId).add(u"notes"_s, notes);
    const QUrl url = resolveEndpoint(m_siteAddress, ActionPath, {});
    auto request = ApiCalls::post(url, u"submitAction"_s, body.toJson(), m_logger, ApiCalls::DefaultTimeout, m_token);
    const HttpResponse response = co_await std::move(request);
    co_return decodeApiAnswer(response, u"submitAction"_s, m_logger, &NoDataResponse::fromJson);
}
