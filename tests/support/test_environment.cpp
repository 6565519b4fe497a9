/*
 * Gives a test its own settings, log history and application services while the object lives. The
 * constructor names the process, resets its settings and starts logging before it makes the
 * services; the destructor takes the services down in reverse, then stops logging. Names, settings
 * and logging belong to the whole process, so two environments must not overlap.
 */
#include "test_environment.h"

#include "app/core/app_dialogs.h"
#include "api/log_redaction.h"
#include "app/core/app_localizations.h"
#include "app/core/application.h"
#include "app/core/log_history_model.h"
#include "app/core/toasts.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

TestEnvironment::TestEnvironment()
{
    // An invalid folder has an empty path: files named under it would land in the working folder.
    if (!m_tempDir.isValid()) {
        qFatal("No temporary folder for the test: %s", qPrintable(m_tempDir.errorString()));
    }
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"VexaSellTests"_s);
    // Named once per process: a program that makes several environments keeps one name, not a growing one.
    static const QString processName = QCoreApplication::applicationName() + u"-"_s
        + QString::number(QCoreApplication::applicationPid());
    QCoreApplication::setApplicationName(processName);
    // QSettings finds its store by the two names set above; the process id in one keeps programs
    // running side by side apart.
    QSettings().clear();
    QSettings().setValue(QLatin1String(AppLocalizations::LocaleKey), u"en"_s);
    initializeLogging(m_logHistory);
    setLogRedactor(&redactSecrets);
    LogHistoryModel::setDefaultHistory(&m_logHistory);
    m_localizations = std::make_unique<AppLocalizations>(QString::fromLatin1(AppLocalizations::AssetFolder), nullptr);
    m_dialogs = std::make_unique<AppDialogs>(nullptr);
    m_toasts = std::make_unique<Toasts>(nullptr);
    m_application = std::make_unique<Application>(nullptr);
}

TestEnvironment::~TestEnvironment()
{
    m_application.reset();
    m_toasts.reset();
    m_dialogs.reset();
    m_localizations.reset();
    // The history is a member and dies with this object, so the process-wide pointer is dropped
    // first.
    LogHistoryModel::setDefaultHistory(nullptr);
    shutdownLogging();
    setLogRedactor({});
    QSettings().clear();
}

void TestEnvironment::closeErrorDialogsWhenShown()
{
    AppDialogs &dialogs = *m_dialogs;
    QObject::connect(&dialogs, &AppDialogs::errorDialogRequested, &dialogs, [&dialogs](int id) {
        // The zero timer reports the close from the event loop, after the request's emit has
        // returned.
        QTimer::singleShot(0, &dialogs, [&dialogs, id] { dialogs.errorDialogClosed(id); });
    });
}
