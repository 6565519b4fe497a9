/*
 * Downloads a file into a hidden temporary beside its target and renames it once the answer is
 * complete. streamFile checks the folder and the link's authorization, then hands the open
 * temporary to ApiCalls::get as the body sink, and reads status and headers from the response. The
 * name is chosen by fileNameFor after the answer, because it may depend on a header. Standard
 * exceptions raised on the way become an ApiFailure, and the temporary deletes itself unless
 * moveIntoPlace has renamed it.
 */
#include "stream_file_client.h"

#include "file_download.h"
#include "file_names.h"

#include "api/api_answer.h"
#include "api/api_calls.h"
#include "api/call_api.h"
#include "api/call_cancellation.h"
#include "api/http_errors.h"
#include "api/site_origin.h"
#include "app/core/app_localizations.h"

#include <QDir>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace
{
// Reads the name from the header's second part when the first is exactly "attachment": attachment;
// filename="a.pdf" gives a.pdf. Other forms, such as a filename* parameter, give an empty string,
// which plainFileName rejects, so the caller moves on to the default name.
QString attachmentName(const QByteArray &contentDisposition)
{
    const QList<QByteArray> parts = contentDisposition.split(';');
    if (parts.size() < 2 || parts[0].trimmed() != "attachment") {
        return {};
    }
    const QByteArray second = parts[1].trimmed();
    if (!second.startsWith("filename=")) {
        return {};
    }
    // sizeof counts the terminating null, so 10 - 1 = 9 characters are skipped, the length of
    // filename= itself.
    return QString::fromUtf8(second.mid(int(sizeof("filename=")) - 1)).remove(u'"');
}

/// Puts the finished download in place of `path`, replacing a file there in one step.
void moveIntoPlace(QTemporaryFile &partial, const QString &path)
{
    // Buffered bytes are written out first, so that a full disk is noticed here, before the file
    // takes its final name.
    if (!partial.flush()) {
        throw AnswerWriteError(u"Cannot write "_s + path + u": "_s + partial.errorString());
    }
    partial.close();
    std::error_code error;
    std::filesystem::rename(partial.fileName().toStdString(), path.toStdString(), error);
    if (error) {
        throw AnswerWriteError(u"Cannot write "_s + path + u": "_s + QString::fromStdString(error.message()));
    }
    // Switched off after the rename has succeeded; on a failure above, the temporary still deletes
    // itself.
    partial.setAutoRemove(false);
}
} // namespace

StreamFileClient::StreamFileClient(QUrl site, QString token)
    : m_site(std::move(site))
    , m_token(std::move(token))
    , m_logger(makeLogger(u"StreamFileClient"_s))
{
}

QString StreamFileClient::fileNameFor(const QUrl &url, const QByteArray &contentDisposition,
                                      const QString &defaultFileName)
{
    // Segments are split before decoding, so that an encoded "/" stays inside its segment.
    const QList<QByteArray> segments = url.path(QUrl::FullyEncoded).toUtf8().split('/');
    const auto decoded = [](const QByteArray &segment) { return QUrl::fromPercentEncoding(segment); };
    QList<QByteArray> named;
    for (const QByteArray &segment : segments) {
        // Leading, doubled and trailing slashes produce empty segments; without them /files/x/
        // still ends in x.
        if (!segment.isEmpty()) {
            named.append(segment);
        }
    }
    // For /api/files/a%2Fb.pdf the last segment decodes to a/b.pdf, of which plainFileName keeps
    // b.pdf. If the segment before is not "files", or the name is unusable, the header is tried
    // next.
    if (named.size() >= 2 && decoded(named[named.size() - 2]) == "files"_L1) {
        if (const std::optional<QString> name = plainFileName(decoded(named.last()))) {
            return *name;
        }
    }
    if (const std::optional<QString> name = plainFileName(attachmentName(contentDisposition))) {
        return *name;
    }
    return plainFileName(defaultFileName).value_or(QString::fromLatin1(FallbackFileName));
}

QCoro::Task<ApiResult<QString>> StreamFileClient::streamFile(QUrl url, QString folder, QString defaultFileName,
                                                             Options options) const
{
    m_logger.info(u"Streaming "_s + url.toString());
    try {
        // A relative folder (an empty one too) would be the working folder of whoever runs the client.
        if (!QDir::isAbsolutePath(folder)) {
            throw AnswerWriteError(u"No folder to write "_s + url.toString() + u" into: \""_s + folder + u"\""_s);
        }
        // Settled before the temporary is created and the request is sent, so an exception here
        // leaves neither behind.
        const std::optional<QString> authorization = authorizationForLink(url, m_site, m_token);
        // Hidden beside the target, so that putting it in place is a rename within one file system.
        QTemporaryFile partial(QDir(folder).filePath(u".download-XXXXXX"_s));
        if (!partial.open()) {
            throw AnswerWriteError(u"Cannot write into "_s + folder + u": "_s + partial.errorString());
        }
        AnswerOptions answer;
        answer.maxBodyBytes = MaxFileBytes;
        answer.cancellation = options.cancellation;
        // The sink points to a local; the coroutine's frame keeps it alive until the request below
        // has been awaited.
        answer.bodySink = &partial;
        if (options.onProgress) {
            answer.onProgress = [onProgress = options.onProgress](qint64 received, qint64 total) {
                if (const std::optional<double> fraction = downloadFraction(received, total)) {
                    onProgress(*fraction);
                }
            };
        }
        const HttpResponse response =
            co_await ApiCalls::get(url, Timeout, authorization, std::nullopt, std::nullopt, std::move(answer));
        // Returning from this branch destroys the temporary and with it whatever was written, so
        // an error answer does not touch an existing target.
        if (response.status != 200) {
            static_cast<void>(parseJsonObject(response.body)); // an error page that is not JSON is a format error
            co_return std::unexpected(errorAnswerFailure(response, u"streamFile"_s, m_logger));
        }
        const QString path =
            QDir(folder).filePath(fileNameFor(url, response.headers.value("content-disposition"), defaultFileName));
        moveIntoPlace(partial, path);
        co_return ok(path);
    } catch (const RequestAbortedError &error) {
        // A stopped download is no error for the log, and its failure carries an empty text,
        // unlike the general case below.
        m_logger.info(u"Streaming "_s + url.toString() + u" stopped: "_s + error.message());
        co_return std::unexpected(ApiFailure{RequestAbortedError::typeName(), QString()});
    } catch (const std::exception &error) {
        m_logger.error(u"Failed to stream file "_s + url.toString() + u": "_s + QString::fromUtf8(error.what()));
        // Without localizations the key "error" itself becomes the failure's text.
        const AppLocalizations *localizations = AppLocalizations::instance();
        co_return std::unexpected(ApiFailure{failureCodeOf(error),
                                             localizations ? localizations->translate(u"error"_s) : u"error"_s});
    }
}
