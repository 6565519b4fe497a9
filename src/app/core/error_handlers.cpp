/*
 * Turns QML messages and stray exceptions into log lines or a support dialog. The engine's
 * warnings arrive in handleQmlErrors, which sorts them with isProgramError; exceptions caught by
 * notify or by a detached coroutine go through reportUncaughtError, which describes them and finds
 * the handler through s_handlers. Both paths meet in showTechnicalSupportDialog. While no
 * ErrorHandlers object is registered, exceptions are only logged.
 */
#include "error_handlers.h"

#include "app_dialogs.h"
#include "app_localizations.h"
#include "assertion_error_handler.h"
#include "coroutines.h"

#include <QQmlEngine>

#include <cxxabi.h>

using namespace Qt::StringLiterals;

namespace
{
// Not owned: the constructor sets it to the newest object, and that object's destructor clears it.
ErrorHandlers *s_handlers = nullptr;

// Works only while an exception is being handled; outside a catch block the ABI call gives null
// and the name is empty.
QString currentExceptionTypeName()
{
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type) {
        return {};
    }
    int status = 0;
    char *demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : type->name());
    // __cxa_demangle allocates its result with malloc, so it is released with free, which also
    // accepts the null of a failed call.
    std::free(demangled);
    return name;
}
} // namespace

ErrorHandlers::ErrorHandlers(AppDialogs &dialogs, AppLocalizations &localizations, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_localizations(localizations)
{
    s_handlers = this;
}

ErrorHandlers::~ErrorHandlers()
{
    // An older object destroyed after a newer one was made must not unregister the newer one.
    if (s_handlers == this) {
        s_handlers = nullptr;
    }
}

void ErrorHandlers::watchEngine(QQmlEngine &engine)
{
    engine.setOutputWarningsToStandardError(false);
    connect(&engine, &QQmlEngine::warnings, this, &ErrorHandlers::handleQmlErrors);
}

void ErrorHandlers::handleQmlErrors(const QList<QQmlError> &errors)
{
    for (const auto &error : errors) {
        const QString location = error.url().toString() + u':' + QString::number(error.line()) + u':'
            + QString::number(error.column());
        if (isProgramError(error)) {
            handleToolkitError(error.description(), location);
        } else {
            qWarning().noquote() << error.description() << location;
        }
    }
}

bool ErrorHandlers::isProgramError(const QQmlError &error)
{
    // Severity is checked before the text, so a critical message counts even when it begins with
    // "QML ".
    if (error.messageType() == QtCriticalMsg || error.messageType() == QtFatalMsg) {
        return true;
    }
    const QString text = error.description();
    return !text.startsWith(u"QML "_s) && !text.startsWith(u"Unable to assign "_s);
}

void ErrorHandlers::handleToolkitError(const QString &exceptionText, const QString &stackTrace)
{
    // An ignored text is neither logged nor shown.
    if (AssertionErrorHandler::shouldIgnore(exceptionText)) {
        return;
    }
    qWarning().noquote() << exceptionText << stackTrace;
    showTechnicalSupportDialog(exceptionText, stackTrace);
}

void ErrorHandlers::handleUncaughtError(const QString &errorText, const QString &stackTrace)
{
    showTechnicalSupportDialog(errorText, stackTrace);
}

void ErrorHandlers::showTechnicalSupportDialog(const QString &text, const QString &stackTrace)
{
    m_dialogs.showErrorDialogDetached(m_localizations.translate(u"need_technical_support"_s),
                                      text + u'\n' + stackTrace);
}

std::pair<QString, QString> ErrorHandlers::describe(std::exception_ptr error)
{
    // Rethrowing makes the exception current, which currentExceptionTypeName needs. A
    // std::runtime_error("disk full") gives the pair "disk full" and "std::runtime_error".
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception &exception) {
        return {QString::fromUtf8(exception.what()), currentExceptionTypeName()};
    } catch (...) {
        return {u"Unknown error"_s, currentExceptionTypeName()};
    }
}

void reportUncaughtError(std::exception_ptr error)
{
    const auto [text, trace] = ErrorHandlers::describe(std::move(error));
    if (!s_handlers) {
        qCritical().noquote() << "Uncaught error:" << text << trace;
        return;
    }
    s_handlers->handleUncaughtError(text, trace);
}

VexaApplication::VexaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool VexaApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt's event loop does not support exceptions passing through it, so they stop here and the
    // event returns false.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaughtError(std::current_exception());
        return false;
    }
}
