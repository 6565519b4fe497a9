/*
 * Fetches one file over HTTP with the token and writes it into a folder under a name taken from
 * the address, the answer's header or the caller's default, in that order. The whole body is held
 * in memory and written in one go after the status check. A status other than 200 is turned into a
 * failure from the answer itself; an exception from the request or the write is logged and becomes
 * a failure that carries the exception's type name. The folder must exist before the call, as it
 * is not made here.
 */
#include "stream_file_client.h"

#include "api/api_answer.h"
#include "api/api_calls.h"
#include "app/app_localizations.h"
#include "app/type_name.h"


#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace
{
/// A name that stays inside the folder: no path, not "." or "..", not empty.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != "."_L1 && name != ".."_L1 && !name.contains(u'/') && !name.contains(u'\\');
}

// Reads only the form with the name as the second part: `attachment; filename="report.pdf"` gives
// report.pdf. Other shapes give an empty name, which isPlainFileName then refuses.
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
    // sizeof counts the closing null character, so 10 - 1 = 9 characters are skipped, the length
    // of "filename=".
    const QString name = QString::fromUtf8(second.mid(int(sizeof("filename=")) - 1)).remove(u'"');
    // Keeps what follows the last slash, so "a/b.pdf" becomes "b.pdf"; ".." passes through
    // unchanged and is left for isPlainFileName to refuse.
    return QFileInfo(name).fileName();
}
} // namespace

StreamFileClient::StreamFileClient(QString token)
    : m_token(std::move(token))
    , m_logger(makeLogger(u"StreamFileClient"_s))
{
}

QString StreamFileClient::fileNameFor(const QUrl &url, const QByteArray &contentDisposition,
                                      const QString &defaultFileName)
{
    // path() is percent-decoded before the split, so an encoded slash separates segments too:
    // "/files/a%2Fb.png" gives files, a, b.png, and "files" is then no longer next to last.
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    if (segments.size() >= 2 && segments[segments.size() - 2] == "files"_L1 && isPlainFileName(segments.last())) {
        return segments.last();
    }
    const QString attachment = attachmentName(contentDisposition);
    if (isPlainFileName(attachment)) {
        return attachment;
    }
    return defaultFileName;
}

QCoro::Task<ApiResult<QString>> StreamFileClient::streamFile(QUrl url, QString folder, QString defaultFileName) const
{
    m_logger.info(u"Streaming "_s + url.toString());
    try {
        const HttpResponse response = co_await ApiCalls::get(url, Timeout, m_token);
        if (response.status != 200) {
            co_return std::unexpected(errorAnswerFailure(response, u"streamFile"_s, m_logger));
        }
        const QString path
            = QDir(folder).filePath(fileNameFor(url, response.headers.value("content-disposition"), defaultFileName));
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or
        // short write leaves an earlier file of that name untouched.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(response.body) != response.body.size() || !file.commit()) {
            throw std::runtime_error(QString(u"Cannot write "_s + path + u": "_s + file.errorString()).toStdString());
        }
        co_return ok(path);
    } catch (const std::exception &error) {
        m_logger.error(u"Failed to stream file "_s + url.toString() + u": "_s + QString::fromUtf8(error.what()));
        const AppLocalizations *localizations = AppLocalizations::instance();
        // The exception is caught by reference, so typeid names its actual class. The plain word
        // "error" stands in while no localizations exist.
        co_return std::unexpected(ApiFailure{demangledTypeName(typeid(error)), localizations ? localizations->translate(u"error"_s)
                                                                              : u"error"_s});
    }
}
