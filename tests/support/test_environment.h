#pragma once

#include "app/core/logging.h"

#include <QTemporaryDir>

#include <memory>

class AppDialogs;
class AppLocalizations;
class Application;
class Toasts;

/**
 * @class TestEnvironment
 * What every test program needs before its first test: isolated standard paths and preferences,
 * an English client, the log history wired as at start-up (secrets redacted), the application-wide
 * dialogs and toasts, and the application object.
 * Make one in initTestCase() (or as a member of the test object).
 */
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    [[nodiscard]] LogHistory &logHistory() { return m_logHistory; }
    [[nodiscard]] AppLocalizations &localizations() { return *m_localizations; }
    [[nodiscard]] AppDialogs &dialogs() { return *m_dialogs; }
    [[nodiscard]] Toasts &toasts() { return *m_toasts; }
    /// Closes every error dialog right after it opens, as a user would (for tests of failing calls).
    void closeErrorDialogsWhenShown();
    /// The application object (session, sign-in and sign-out).
    [[nodiscard]] Application &application() { return *m_application; }
    /// A folder removed with the environment.
    [[nodiscard]] QString tempPath() const { return m_tempDir.path(); }

private:
    QTemporaryDir m_tempDir;
    LogHistory m_logHistory;
    std::unique_ptr<AppLocalizations> m_localizations;
    std::unique_ptr<AppDialogs> m_dialogs;
    std::unique_ptr<Toasts> m_toasts;
    std::unique_ptr<Application> m_application;
};
