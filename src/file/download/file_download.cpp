/*
 * Fetches a URL straight into a file. downloadFile opens a QSaveFile, writes the body in chunks as
 * they arrive, reports progress through downloadFraction, and after the wait checks the network
 * error, the status and the writes, in that order, before it commits. An exception before the
 * commit discards the temporary data, so an existing target keeps its content.
 */
#include "file_download.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{
/// What Qt may hold of the body before it is written: reading pauses at this much, so a large file never
/// piles up in memory while the disk is slower than the network.
constexpr qint64 DownloadReadBufferBytes = qint64(1) << 20;
} // namespace

std::optional<double> downloadFraction(qint64 received, qint64 total)
{
    // Qt reports a total of -1 while the size is unknown; the test for 0 also keeps the division
    // below defined.
    if (total <= 0 || received < 0) {
        return std::nullopt;
    }
    // 256 of 1024 gives 0.25; 1200 of 1000 would give 1.2 and is capped at 1.0.
    return std::min(1.0, static_cast<double>(received) / static_cast<double>(total));
}

QCoro::Task<> downloadFile(QNetworkAccessManager &network, QUrl url, QString targetPath,
                           std::function<void(double)> onProgress, std::chrono::milliseconds timeout)
{
    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileDownloadError("Cannot write \""_L1 + targetPath + "\": "_L1 + file.errorString());
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    reply->setReadBufferSize(DownloadReadBufferBytes);
    bool writeFailed = false;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&file, &writeFailed, source = reply.get()] {
        const QByteArray chunk = source->readAll();
        // A failed write is remembered instead of thrown, since an exception must not leave a slot
        // called by Qt. Later chunks are then still read but no longer written.
        writeFailed = writeFailed || file.write(chunk) != chunk.size();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [onProgress](qint64 received, qint64 total) {
                         if (const auto fraction = downloadFraction(received, total)) {
                             onProgress(*fraction);
                         }
                     });
    co_await reply.get();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        throw FileDownloadError("The download of "_L1 + url.toDisplayString() + " failed: "_L1 + reply->errorString());
    }
    // Qt already reports 4xx and 5xx answers as errors above, so this catches others such as 204
    // or 206.
    if (status != 200) {
        throw FileDownloadError("The download of "_L1 + url.toDisplayString() + " answered "_L1
                                + QString::number(status));
    }
    // Bytes that no readyRead handler has taken are still in the reply. The commit stands last in
    // the condition, so it is not reached after a failed write.
    const QByteArray rest = reply->readAll();
    if (writeFailed || file.write(rest) != rest.size() || !file.commit()) {
        throw FileDownloadError("Cannot write \""_L1 + targetPath + "\": "_L1 + file.errorString());
    }
}
