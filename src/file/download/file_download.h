#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

/**
 * @class FileDownloadError
 * A download that did not complete: the server's status, the network, or the file.
 */
class FileDownloadError : public std::runtime_error
{
public:
    explicit FileDownloadError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

/// The fraction received ÷ total, or none while the total is unknown (a chunked answer has none).
[[nodiscard]] std::optional<double> downloadFraction(qint64 received, qint64 total);

/// Downloads `url` into `targetPath` (replaced only once the whole file is there), calling `onProgress`
/// with the fraction received for every progress report with a known total. Throws FileDownloadError.
QCoro::Task<> downloadFile(QNetworkAccessManager &network, QUrl url, QString targetPath,
                           std::function<void(double)> onProgress, std::chrono::milliseconds timeout);
