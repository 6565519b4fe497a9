#pragma once

#include "api/api_result.h"
#include "api/json/json_model.h"
#include "app/core/logging.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

/// What the client keeps of the deletion data: the reasons to offer.
struct DeletionMasterData {
    QStringList reasons;

    bool operator==(const DeletionMasterData &) const = default;
};

/// The deletion data of the signed-in user.
struct DeletionMasterDataOut {
    qint64 deleteAfterDays = 0;
    QStringList deletionReasons;
    bool hasDeletionRequest = false;
    bool enableUserDeletionRequest = false;
    /// "yyyy-MM-dd HH:mm:ss" in UTC.
    QString willDeleteAt;

    static auto jsonFields()
    {
        return std::tuple{
            jsonField(u"delete_after_days", &DeletionMasterDataOut::deleteAfterDays),
            jsonField(u"deletion_reasons", &DeletionMasterDataOut::deletionReasons),
            jsonField(u"has_deletion_request", &DeletionMasterDataOut::hasDeletionRequest),
            jsonField(u"enable_user_deletion_request", &DeletionMasterDataOut::enableUserDeletionRequest),
            jsonField(u"will_delete_at", &DeletionMasterDataOut::willDeleteAt),
        };
    }
    [[nodiscard]] DeletionMasterData toDomainModel() const { return {deletionReasons}; }
    bool operator==(const DeletionMasterDataOut &) const = default;
};

/// The body of a deletion request.
struct RequestUserDeletionIn {
    QString reason;

    static auto jsonFields() { return std::tuple{jsonField(u"reason", &RequestUserDeletionIn::reason)}; }
};

/// The answer to a deletion request: when the account will be deleted ("yyyy-MM-dd HH:mm:ss", UTC).
struct RequestUserDeletionOut {
    QString willDeleteAt;

    static auto jsonFields() { return std::tuple{jsonField(u"will_delete_at", &RequestUserDeletionOut::willDeleteAt)}; }
    bool operator==(const RequestUserDeletionOut &) const = default;
};

/**
 * @class AccountDeletionClient
 * The three account-deletion calls, each below the site address (relative paths), with the token and a
 * 10-second time-out; callers run them through callApi.
 */
class AccountDeletionClient
{
public:
    AccountDeletionClient(QUrl site, QString token);

    [[nodiscard]] QCoro::Task<ApiResult<DeletionMasterDataOut>> getDeletionMasterData() const;
    [[nodiscard]] QCoro::Task<ApiResult<RequestUserDeletionOut>> requestUserDeletion(RequestUserDeletionIn body) const;
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> cancelUserDeletion() const;

private:
    QUrl m_site;
    QString m_token;
    Logger m_logger;
};
