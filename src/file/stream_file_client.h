#pragma once

#include "api/api_result.h"
#include "app/logging.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

/**
 * @class StreamFileClient
 * Downloads one server file into a folder with the signed-in user's token and never raises: every
 * problem ends as a failure. The file is named after the address (its last segment when the one before
 * is "files"), else after the answer's "content-disposition" attachment name, else the default name;
 * only a plain base name is ever used, so an answer cannot place the file outside the folder.
 */
class StreamFileClient
{
public:
    static constexpr std::chrono::milliseconds Timeout{60'000};

    explicit StreamFileClient(QString token);

    /// The written file's path, or a failure read from the server's error answer.
    [[nodiscard]] QCoro::Task<ApiResult<QString>> streamFile(QUrl url, QString folder, QString defaultFileName) const;

    /// The name the file is written under (exposed for tests).
    [[nodiscard]] static QString fileNameFor(const QUrl &url, const QByteArray &contentDisposition,
                                             const QString &defaultFileName);

private:
    QString m_token;
    Logger m_logger;
};
