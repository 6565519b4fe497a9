#pragma once

#include "api/api_result.h"
#include "app/core/logging.h"
#include "listing_models.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <utility>

/**
 * @class ListingParams
 * The parameters of a listing page request: query key → texts, in the order the keys were first set;
 * setting a key again replaces its texts in place.
 */
class ListingParams
{
public:
    using Entry = std::pair<QString, QStringList>;

    void set(const QString &key, QStringList values);
    [[nodiscard]] bool contains(const QString &key) const;
    [[nodiscard]] QStringList value(const QString &key) const;
    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }
    [[nodiscard]] bool isEmpty() const { return m_entries.isEmpty(); }

    bool operator==(const ListingParams &) const = default;

private:
    QList<Entry> m_entries;
};

/// The metadata of one listing. Network failures, time-outs, 401 and 426 are raised for the call wrapper.
class ListingMetaDataBaseClient
{
public:
    virtual ~ListingMetaDataBaseClient() = default;
    [[nodiscard]] virtual QCoro::Task<ApiResult<ListingMetadataOut>> getMetaData() const = 0;
};

/// The pages of one listing, `offset` rows in; raises as ListingMetaDataBaseClient does.
class ListingBaseClient
{
public:
    virtual ~ListingBaseClient() = default;
    [[nodiscard]] virtual QCoro::Task<ApiResult<ListingItemsOut>> getList(int pageSize, ListingParams params,
                                                                         int offset = 0) const = 0;
};

/// An action on one row with the user's note; raises as ListingMetaDataBaseClient does.
class ListingActionsBaseClient
{
public:
    virtual ~ListingActionsBaseClient() = default;
    [[nodiscard]] virtual QCoro::Task<ApiResult<QJsonValue>> submitAction(QString action, QString itemId,
                                                                         QString notes) const = 0;
};

/// GET "/api/method/vexa_pos.api.listing_metadata" of a business object, at the site's root.
class DefaultListingMetaDataClient : public ListingMetaDataBaseClient
{
public:
    DefaultListingMetaDataClient(QUrl siteAddress, QString token, QString businessObject);
    [[nodiscard]] QCoro::Task<ApiResult<ListingMetadataOut>> getMetaData() const override;

private:
    Logger m_logger;
    QUrl m_siteAddress;
    QString m_token;
    QString m_businessObject;
};

/**
 * @class DefaultListingClient
 * GET "/api/method/vexa_pos.api.listing" of a business object, at the site's root: the business object,
 * offset and count, then each parameter in order, one text as itself and several as the JSON array text
 * of them (["Overdue","Unpaid"]). Keys and values travel percent-encoded, so no text can add or cut a
 * parameter.
 */
class DefaultListingClient : public ListingBaseClient
{
public:
    DefaultListingClient(QUrl siteAddress, QString token, QString businessObject);
    [[nodiscard]] QCoro::Task<ApiResult<ListingItemsOut>> getList(int pageSize, ListingParams params,
                                                                 int offset = 0) const override;

    /// The page's address (exposed for tests).
    [[nodiscard]] static QUrl pageAddress(const QUrl &siteAddress, const QString &businessObject, int pageSize,
                                          const ListingParams &params, int offset);

private:
    Logger m_logger;
    QUrl m_siteAddress;
    QString m_token;
    QString m_businessObject;
};

/// POST "api/method/vexa_pos.api.submit_listing_action" below the site's own path, with the body
/// {"module", "action", "itemId", "notes"} in that order.
class DefaultActionsClient : public ListingActionsBaseClient
{
public:
    DefaultActionsClient(QUrl siteAddress, QString businessObject, QString token);
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> submitAction(QString action, QString itemId,
                                                                 QString notes) const override;

private:
    Logger m_logger;
    QUrl m_siteAddress;
    QString m_businessObject;
    QString m_token;
};
