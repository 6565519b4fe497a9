/*
 * Lets C++ code open a dialog and wait for its close while the view does the drawing. A show
 * method takes the next id, stores a promise under it, emits a request signal and suspends on the
 * promise's future. The view answers by calling the matching closed method with that id, which
 * finishes the promise and removes it. Error and force-update dialogs share one map of promises,
 * and each kind has a field holding its open id. Questions have their own map, as their promise
 * carries an answer.
 */
#include "app_dialogs.h"

#include "coroutines.h"
#include "logging.h"
#include "url_helper.h"

#include <QCoroFuture>
#include <QJSEngine>
#include <QMetaMethod>

using namespace Qt::StringLiterals;

namespace
{
AppDialogs *s_instance = nullptr;
}

AppDialogs::AppDialogs(QObject *parent)
    : QObject(parent)
{
    // The first instance becomes the shared one; a later one leaves it in place.
    if (!s_instance) {
        s_instance = this;
    }
}

AppDialogs::~AppDialogs()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

AppDialogs *AppDialogs::instance()
{
    return s_instance;
}

AppDialogs *AppDialogs::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

QCoro::Task<> AppDialogs::showErrorDialog(QString message, std::optional<QString> details,
                                          std::function<void()> onClose, bool barrierDismissible)
{
    if (m_openErrorDialog != 0) {
        Q_EMIT errorDialogCloseRequested(m_openErrorDialog);
        errorDialogClosed(m_openErrorDialog);
    }
    const int id = m_nextId++;
    m_openErrorDialog = id;
    // The future is taken before any signal goes out: a view that reports the close during an emit
    // erases the map entry, and the wait below then ends at once.
    QFuture<void> closed = m_waiting[id].future();
    m_waiting[id].start();
    Q_EMIT openErrorDialogChanged();
    Q_EMIT errorDialogRequested(id, message, details.value_or(QString()), details.has_value(), barrierDismissible);

    co_await closed;
    if (onClose) {
        onClose();
    }
}

bool AppDialogs::requestOneTimeCode(ValidateTotpCubit *check)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&AppDialogs::oneTimeCodeDialogRequested))) {
        return false;
    }
    Q_EMIT oneTimeCodeDialogRequested(check);
    return true;
}

void AppDialogs::showErrorDialogDetached(const QString &message, const std::optional<QString> &details)
{
    runDetached(showErrorDialog(message, details));
}

void AppDialogs::errorDialogClosed(int id)
{
    // A replaced dialog is reported twice: by the replacement and later by the view.
    const auto waiting = m_waiting.find(id);
    if (waiting == m_waiting.end()) {
        return;
    }
    // finish() comes before the erase, because a promise destroyed unfinished cancels its future.
    waiting->second.finish();
    m_waiting.erase(waiting);
    // When 2 replaces 1, the replacement reports 1 while it is still the open id, which clears the
    // field. The view's late report of 1 finds no entry and returns above, so 2 stays open.
    if (id == m_openErrorDialog) {
        m_openErrorDialog = 0;
        Q_EMIT openErrorDialogChanged();
    }
    Q_EMIT errorDialogFinished(id);
}

QCoro::Task<> AppDialogs::showForceUpdateDialog(VersionErrorOut versionError)
{
    if (m_openForceUpdateDialog != 0) {
        Q_EMIT forceUpdateDialogCloseRequested(m_openForceUpdateDialog);
        forceUpdateDialogClosed(m_openForceUpdateDialog);
    }
    const QString given = versionError.link.value_or(QString());
    const std::optional<QUrl> address = UrlHelper::serverLinkAddress(given);
    const QString link = address ? address->toString() : QString();
    if (link.isEmpty() && !given.trimmed().isEmpty()) {
        makeLogger(u"AppDialogs"_s).info(u"Update link not offered, it is not a secure web address: "_s + given);
    }
    const int id = m_nextId++;
    m_openForceUpdateDialog = id;
    QFuture<void> closed = m_waiting[id].future();
    m_waiting[id].start();
    Q_EMIT openForceUpdateDialogChanged();
    Q_EMIT forceUpdateDialogRequested(id, link, versionError.errorMessage);
    co_await closed;
}

void AppDialogs::forceUpdateDialogClosed(int id)
{
    const auto waiting = m_waiting.find(id);
    if (waiting == m_waiting.end()) {
        return;
    }
    waiting->second.finish();
    m_waiting.erase(waiting);
    if (id == m_openForceUpdateDialog) {
        m_openForceUpdateDialog = 0;
        Q_EMIT openForceUpdateDialogChanged();
    }
}

QCoro::Task<bool> AppDialogs::showQuestionDialog(QString title, QString message, QString acceptText, QString rejectText)
{
    // Questions do not replace each other: several can wait at once, each under its own id.
    const int id = m_nextId++;
    QFuture<bool> answered = m_questions[id].future();
    m_questions[id].start();
    Q_EMIT questionDialogRequested(id, title, message, acceptText, rejectText);
    const bool accepted = co_await answered;
    co_return accepted;
}

void AppDialogs::questionDialogClosed(int id, bool accepted)
{
    const auto waiting = m_questions.find(id);
    if (waiting == m_questions.end()) {
        return;
    }
    // The result is stored before finish(), since the waiting coroutine reads it once the future
    // ends.
    waiting->second.addResult(accepted);
    waiting->second.finish();
    m_questions.erase(waiting);
}
