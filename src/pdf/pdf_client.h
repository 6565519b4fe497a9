#pragma once

#include "api/api_result.h"
#include "app/core/logging.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

/// The error answer of a PDF download, read from the top level of the body.
struct PdfResponse {
    QJsonValue data;
    QString message;
    QString errorCode;

    /// "message", "error_code" and "developer_message" must be texts (the last is not kept); JsonTypeError otherwise.
    [[nodiscard]] static PdfResponse fromJson(const QJsonObject &object);
    bool operator==(const PdfResponse &) const = default;
};

/**
 * @class PdfClient
 * Downloads the PDF of a server address: one GET with only "Content-Type", "Authorization" and
 * "Accept-Language", no retries. The token goes only to the signed-in site's origin (a link elsewhere
 * goes without it, one elsewhere over plain http not at all), and the rules of HttpTransport hold: no
 * redirect out of the origin, a time-out for the headers and for each pause in the body, and a bound on
 * the document's size. Copies share one network manager, which a call in flight keeps alive.
 */
class PdfClient
{
public:
    static constexpr std::chrono::milliseconds Timeout{60'000};
    static constexpr qint64 MaxPdfBytes = qint64(64) << 20;

    PdfClient(QUrl site, QString token);

    /// The PDF's bytes for a 200 answer; any other status is the failure its PdfResponse names. A body of
    /// another shape raises JsonFormatError or JsonTypeError, and network failures raise: callers run
    /// this through callApi.
    [[nodiscard]] QCoro::Task<ApiResult<QByteArray>> getBinaryFile(QUrl address) const;

private:
    Logger m_logger;
    QUrl m_site;
    QString m_token;
    std::shared_ptr<QNetworkAccessManager> m_network;
};
