#pragma once

#include "api/api_result.h"
#include "app/core/logging.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class CallCancellation;

/**
 * @class StreamFileClient
 * Downloads one server file into a folder and never raises: every problem ends as a failure. The body
 * goes straight to disk and the file appears only once it is whole (an existing one is then replaced),
 * so a failed download leaves nothing behind. The file is named after the address (its last segment
 * when the one before is "files"), else after the answer's "content-disposition" attachment name, else
 * the default name; every one of them passes plainFileName, so no name can leave the folder.
 *
 * The user's token goes only to the signed-in site's origin; a link elsewhere is fetched without it,
 * and one elsewhere over plain http (to another machine) not at all.
 */
class StreamFileClient
{
public:
    static constexpr std::chrono::milliseconds Timeout{60'000};
    /// The largest file accepted.
    static constexpr qint64 MaxFileBytes = qint64(1) << 30;
    /// The name used when neither the server nor the caller gives a usable one.
    static constexpr auto FallbackFileName = "download";

    struct Options {
        /// Fractions from 0 to 1 as the file arrives, while its size is known.
        std::function<void(double)> onProgress;
        /// Stops the download at once; the result is then the failure "RequestAbortedException".
        std::shared_ptr<const CallCancellation> cancellation;
    };

    StreamFileClient(QUrl site, QString token);

    /// The written file's path, or a failure read from the server's error answer.
    [[nodiscard]] QCoro::Task<ApiResult<QString>> streamFile(QUrl url, QString folder, QString defaultFileName) const
    {
        return streamFile(std::move(url), std::move(folder), std::move(defaultFileName), Options());
    }
    [[nodiscard]] QCoro::Task<ApiResult<QString>> streamFile(QUrl url, QString folder, QString defaultFileName,
                                                             Options options) const;

    /// The name the file is written under (exposed for tests).
    [[nodiscard]] static QString fileNameFor(const QUrl &url, const QByteArray &contentDisposition,
                                             const QString &defaultFileName);

private:
    QUrl m_site;
    QString m_token;
    Logger m_logger;
};
