/*
 * Copies a file into the downloads folder, or passes on a path or folder picked in a dialog. The
 * copy checks the source, makes the folder if needed, then tries numbered names until one copy
 * succeeds. Steps that fail throw inside the two save methods, which catch the exception, log it
 * and answer none, so a caller sees the same empty result for an error and for a cancelled dialog.
 * The dialog methods only hand back the chosen path and write nothing.
 */
#include "saver_helper.h"

#include "file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
/// "name.ext", else "name (1).ext", "name (2).ext", …: the first that is free in the folder.
QString copyUnderFreeName(const QString &source, const QString &folder)
{
    const QFileInfo info(source);
    // The number goes before the last extension only: a taken "archive.tar.gz" splits into
    // "archive.tar" and "gz" and becomes "archive.tar (1).gz".
    const QString name = info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // Copy 0 is the plain name, so at most 1000 names are tried, up to " (999)", before the search
    // ends in the exception.
    for (int copy = 0; copy < 1000; ++copy) {
        const QString numbered = copy == 0 ? QString() : u" ("_s + QString::number(copy) + u')';
        const QString candidate = QDir(folder).filePath(name + numbered + extension);
        // QFile::copy never replaces a file; a name taken meanwhile just moves on to the next one.
        if (!QFileInfo::exists(candidate) && QFile::copy(source, candidate)) {
            return candidate;
        }
    }
    throw std::runtime_error(QString(u"No free name for "_s + info.fileName() + u" in "_s + folder).toStdString());
}
} // namespace

// The dialogs are held by reference: they must outlive this helper and any dialog still open
// through it.
SaverHelper::SaverHelper(Logger logger, FileDialogs &dialogs, QString downloadsFolder)
    : m_logger(std::move(logger))
    , m_dialogs(dialogs)
    , m_downloadsFolder(std::move(downloadsFolder))
{
}

QString SaverHelper::defaultDownloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QCoro::Task<std::optional<QString>> SaverHelper::saveFile(QString path)
{
    try {
        // isFile() is false for a folder as well as for a missing path, so both end here, before
        // the downloads folder is made.
        if (!QFileInfo(path).isFile()) {
            throw std::runtime_error(QString(u"No file at "_s + path).toStdString());
        }
        // mkpath also makes missing parent folders and succeeds when the folder is already there.
        if (!QDir().mkpath(m_downloadsFolder)) {
            throw std::runtime_error(QString(u"Cannot make the folder "_s + m_downloadsFolder).toStdString());
        }
        const QString saved = copyUnderFreeName(path, m_downloadsFolder);
        m_logger.info(u"File saved to: "_s + saved);
        co_return saved;
    } catch (const std::exception &error) {
        m_logger.info(u"Error while saving the file: "_s + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> SaverHelper::saveFile2(QString suggestedName)
{
    try {
        co_return co_await m_dialogs.saveFilePath(std::move(suggestedName));
    } catch (const std::exception &error) {
        m_logger.info(u"Error while saving the file: "_s + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SaverHelper::getDirectoryPath()
{
    co_return co_await m_dialogs.directoryPath();
}
