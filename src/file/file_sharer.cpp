#include "file_sharer.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopFileSharer::share(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
