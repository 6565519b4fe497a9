#pragma once

#include "logging.h"

#include <QApplication>
#include <QObject>
#include <QQmlError>
#include <QStringList>

#include <exception>
#include <functional>

class AppDialogs;
class AppLocalizations;
class QQmlEngine;

/**
 * @class AssertionErrorHandler
 * Two keyboard assertions of the toolkit are harmless and stay silent.
 */
class AssertionErrorHandler
{
public:
    [[nodiscard]] static const QStringList &ignoredAssertionTexts();
    /// True when the error text contains one of the ignored texts.
    [[nodiscard]] static bool shouldIgnore(const QString &exceptionText);
};

/**
 * @class ErrorHandlers
 * The two process-wide error handlers: toolkit errors (QML warnings and errors) and uncaught errors
 * (exceptions escaping an event handler or a detached coroutine). Both open the "need_technical_support"
 * dialog and let the process go on.
 */
class ErrorHandlers : public QObject
{
    Q_OBJECT

public:
    ErrorHandlers(AppDialogs &dialogs, AppLocalizations &localizations, QObject *parent = nullptr);
    ~ErrorHandlers() override;

    /// Takes the engine's messages instead of the engine's own printing: a critical one goes to the
    /// toolkit handler, a warning (a binding loop, say) is logged, for it leaves the screen working: it
    /// is the developer's to read, never the user's failure.
    void watchEngine(QQmlEngine &engine);

    void handleToolkitError(const QString &exceptionText, const QString &stackTrace);
    void handleUncaughtError(const QString &errorText, const QString &stackTrace);

    /// The text and a trace for an exception.
    [[nodiscard]] static std::pair<QString, QString> describe(std::exception_ptr error);

private:
    void handleQmlErrors(const QList<QQmlError> &errors);
    void showTechnicalSupportDialog(const QString &text, const QString &stackTrace);

    AppDialogs &m_dialogs;
    AppLocalizations &m_localizations;
};

/**
 * @class VexaApplication
 * The application object: an exception thrown by an event handler reaches the uncaught-error handler
 * instead of ending the process.
 */
class VexaApplication : public QApplication
{
    Q_OBJECT

public:
    VexaApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
