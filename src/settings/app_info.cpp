/*
 * Backs the settings screens: the version line, the list of log files and the choice of language.
 * AppInfo is stateless and works from the paths it is given, while LanguageChoice keeps a marked
 * language that takes effect only with changeLanguage().
 */
#include "app_info.h"

#include "app/core/app_localizations.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

QString AppInfo::versionLine()
{
    return u"Build Version"_s + u": "_s + QCoreApplication::applicationVersion() + u" "_s + u"TEST"_s;
}

QString AppInfo::logFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/logs"_s;
}

QStringList AppInfo::logFiles(const QString &folder)
{
    QStringList paths;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        paths.append(entry.filePath());
    }
    // Names a.log, b.log come out as b.log, a.log; this is newest first only as long as the names
    // sort by date.
    std::ranges::reverse(paths);
    return paths;
}

QString AppInfo::fileName(const QString &path)
{
    // Without a slash lastIndexOf() gives −1, so the cut starts at 0 and the whole text is
    // returned.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

void AppInfo::openLogFile(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

LanguageChoice::LanguageChoice(QObject *parent)
    : QObject(parent)
{
    const AppLocalizations *localizations = AppLocalizations::instance();
    // Without a localizations instance the first language is marked.
    m_selected = localizations ? localizations->selectedLanguage() : languages().constFirst();
}

QStringList LanguageChoice::languages()
{
    return AppLocalizations::languages();
}

void LanguageChoice::setSelectedLanguage(const QString &name)
{
    // Unknown names are ignored, and marking the same language again emits nothing.
    if (name != m_selected && languages().contains(name)) {
        m_selected = name;
        Q_EMIT selectedLanguageChanged();
    }
}

void LanguageChoice::changeLanguage()
{
    if (AppLocalizations *localizations = AppLocalizations::instance()) {
        localizations->updateLanguageAndReloadApp(AppLocalizations::getLanguageCode(m_selected));
    }
}
