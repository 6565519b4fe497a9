#pragma once

#include "logging.h"

#include <QApplication>
#include <QObject>
#include <QQmlError>

#include <exception>
#include <functional>

class AppDialogs;
class AppLocalizations;
class QQmlEngine;

/**
 * @class ErrorHandlers
 * The two process-wide error handlers: toolkit errors (the engine's errors of the program) and uncaught
 * errors (exceptions escaping an event handler or a detached coroutine). Both open the
 * "need_technical_support" dialog and let the process go on.
 */
class ErrorHandlers : public QObject
{
    Q_OBJECT

public:
    ErrorHandlers(AppDialogs &dialogs, AppLocalizations &localizations, QObject *parent = nullptr);
    ~ErrorHandlers() override;

    /// Takes the engine's messages instead of the engine's own printing: an error of the program goes to
    /// the toolkit handler with where it happened; any other warning is only logged.
    void watchEngine(QQmlEngine &engine);

    /// Whether an engine message tells of an error of the program: a script error (a TypeError, a
    /// ReferenceError, a thrown error), a component that cannot be built (a missing file, an unknown type
    /// or property) or a critical message. An object's notice ("QML Item: Binding loop detected …") and a
    /// value a property could not take leave the screen working: they are the developer's to read.
    [[nodiscard]] static bool isProgramError(const QQmlError &error);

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
