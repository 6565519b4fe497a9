#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QStringList>

namespace
{
constexpr QFileDevice::Permissions OwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

bool makePrivateFolder(const QString &path)
{
    QStringList missing;
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(folder)) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    // Made with the mode at once: a folder made first and narrowed after could be entered in between.
    for (const QString &level : std::as_const(missing)) {
        if (!QDir().mkdir(level, OwnerOnlyFolder) && !QFileInfo(level).isDir()) {
            return false;
        }
    }
    return QFileInfo(path).isDir();
}

bool ensurePrivateFile(const QString &path)
{
    QFile file(path);
    if (file.exists()) {
        // Only taken away: a file its owner made read-only stays so.
        file.setPermissions(file.permissions() & OwnerOnlyFile);
        return true;
    }
    if (!makePrivateFolder(QFileInfo(path).path())) {
        return false;
    }
    // Another process may create it in between: then it is narrowed like any existing file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnlyFile)) {
        return file.exists() && file.setPermissions(file.permissions() & OwnerOnlyFile);
    }
    return true;
}
