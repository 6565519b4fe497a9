#include "file_sharer.h"

#include <QCoroProcess>
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{
/// Whether the desktop names no application for the file's type. The opener would start and find none,
/// and the desktop reports that to nobody; a desktop that cannot be asked is left to try.
QCoro::Task<bool> noApplicationFor(QString path)
{
    QProcess query;
    query.setProgram(u"xdg-mime"_s);
    query.setArguments({u"query"_s, u"default"_s, QMimeDatabase().mimeTypeForFile(path).name()});
    const bool started = co_await qCoro(query).start();
    const bool finished = started && co_await qCoro(query).waitForFinished(3000);
    co_return finished && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && query.readAllStandardOutput().trimmed().isEmpty();
}
} // namespace

QCoro::Task<bool> DesktopFileSharer::share(QString path)
{
    const bool nothingOpensIt = co_await noApplicationFor(path);
    co_return !nothingOpensIt && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
