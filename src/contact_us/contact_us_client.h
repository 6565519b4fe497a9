#pragma once

#include "api/api_result.h"
#include "app/core/logging.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

/**
 * @class ContactUsClient
 * Sends a message to the server's operator: a POST below the site address (a relative path) without
 * the Authorization header, a 10-second time-out; callers run it through callApi.
 */
class ContactUsClient
{
public:
    explicit ContactUsClient(QUrl site);

    /// Body {"email", "type", "title", "details"} in that order.
    [[nodiscard]] QCoro::Task<ApiResult<QJsonValue>> submitContactMessage(QString details, QString email, QString title,
                                                                          QString type) const;

private:
    QUrl m_site;
    Logger m_logger;
};
