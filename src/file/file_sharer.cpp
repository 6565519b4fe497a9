#include "file_sharer.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{
/// Whether the desktop names no application for the file's type. The opener would start and find none,
/// and the desktop reports that to nobody; a desktop that cannot be asked is left to try.
bool noApplicationFor(const QString &path)
{
    QProcess query;
    query.start(u"xdg-mime"_s, {u"query"_s, u"default"_s, QMimeDatabase().mimeTypeForFile(path).name()});
    return query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && query.readAllStandardOutput().trimmed().isEmpty();
}
} // namespace

bool DesktopFileSharer::share(const QString &path)
{
    return !noApplicationFor(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
