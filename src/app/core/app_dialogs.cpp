/*
 * Runs the application's dialogs as coroutines that wait for the view. Each show method that waits
 * gets an id, registers a promise through waitFor(), emits its request and suspends; the view's
 * closed call goes through finishDialog(), which stores the answer and ends the wait. Kinds
 * limited to one open dialog first pass through replaceOpenDialog(), which works on the kind's id
 * field and signals through member pointers. Ids come from one counter, so a single map serves all
 * kinds. Waiting coroutines can outlive this object, so code after a wait must not touch members
 * unchecked.
 */
#include "app_dialogs.h"

#include "app_localizations.h"
#include "coroutines.h"
#include "logging.h"
#include "url_helper.h"

#include <QCoroFuture>
#include <QJSEngine>
#include <QMetaMethod>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{
AppDialogs *s_dialogs = nullptr;
}

AppDialogs::AppDialogs(QObject *parent)
    : QObject(parent)
{
    if (!s_dialogs) {
        s_dialogs = this;
    }
}

AppDialogs::~AppDialogs()
{
    // Whoever still waits hears "closed without an answer" (after this object has gone).
    for (auto &[id, promise] : m_waiting) {
        // A promise that is merely destroyed would cancel its future and leave the waiting
        // coroutine no result to read.
        promise.addResult(false);
        promise.finish();
    }
    if (s_dialogs == this) {
        s_dialogs = nullptr;
    }
}

AppDialogs *AppDialogs::instance()
{
    return s_dialogs;
}

QCoro::Task<> AppDialogs::showSharedError(QString message)
{
    // The instance is looked up at the time of the error, so callers need not know whether dialogs
    // exist yet.
    if (AppDialogs *dialogs = instance()) {
        co_await dialogs->showErrorDialog(message);
        co_return;
    }
    makeLogger(u"AppDialogs"_s).error(u"No error dialog to show: "_s + message);
}

AppDialogs *AppDialogs::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(s_dialogs, QJSEngine::CppOwnership);
    return s_dialogs;
}

int AppDialogs::replaceOpenDialog(int AppDialogs::*open, void (AppDialogs::*closeRequest)(int),
                                  void (AppDialogs::*changed)())
{
    // The id is copied first, because finishDialog() sets the field to 0.
    if (const int replaced = this->*open; replaced != 0) {
        Q_EMIT(this->*closeRequest)(replaced);
        // Finishing here frees the field without waiting for the view. With 4 open and 5 as the
        // next id, 4 is finished, the field goes to 0 and then to 5; a later report of 4 finds no
        // promise and leaves 5 alone.
        finishDialog(replaced, false, open, changed);
    }
    const int id = m_nextId++;
    this->*open = id;
    Q_EMIT(this->*changed)();
    return id;
}

QFuture<bool> AppDialogs::waitFor(int id)
{
    QPromise<bool> &promise = m_waiting[id];
    promise.start();
    // The entry must still exist here, so callers take the future before emitting the request; the
    // future stays valid after finishDialog() erases the promise.
    return promise.future();
}

void AppDialogs::finishDialog(int id, bool answer, int AppDialogs::*open, void (AppDialogs::*changed)())
{
    // A replaced dialog is reported twice: by the replacement and later by the view.
    const auto waiting = m_waiting.find(id);
    if (waiting == m_waiting.end()) {
        return;
    }
    waiting->second.addResult(answer);
    waiting->second.finish();
    // Erased before the signal below, so a slot that reports the same id again finds nothing.
    m_waiting.erase(waiting);
    // Questions pass no field, as several may be open at once. For the other kinds, only the
    // dialog that is still the open one clears it.
    if (open && this->*open == id) {
        this->*open = 0;
        Q_EMIT(this->*changed)();
    }
}

QCoro::Task<> AppDialogs::showErrorDialog(QString message, std::optional<QString> details,
                                          std::function<void()> onClose, bool barrierDismissible)
{
    const QPointer<AppDialogs> self(this);
    // Closing a notice for the user would act on it unread (its close action runs only when they close it).
    while (m_openErrorDialog != 0 && m_openErrorDialogWaitsForButton) {
        // Several errors can wait on the same notice. The first to resume opens its dialog; the
        // others check the condition again and wait once more if that one also needs its button.
        co_await m_waiting.at(m_openErrorDialog).future();
        if (!self) {
            co_return;
        }
    }
    const int id = replaceOpenDialog(&AppDialogs::m_openErrorDialog, &AppDialogs::errorDialogCloseRequested,
                                     &AppDialogs::openErrorDialogChanged);
    // Describes the dialog just opened. It is not reset on close, because it is read only while
    // m_openErrorDialog is not 0.
    m_openErrorDialogWaitsForButton = !barrierDismissible;
    QFuture<bool> closed = waitFor(id);
    Q_EMIT errorDialogRequested(id, message, details.value_or(QString()), details.has_value(), barrierDismissible);

    const bool closedByUser = co_await closed;
    // The destructor also ends this wait, and the coroutine then resumes after the object is gone;
    // emitting the signal would use a dead object.
    if (!self) {
        co_return;
    }
    Q_EMIT errorDialogFinished(id);
    // The view's report answers true, while replacement and destruction answer false and so skip
    // onClose.
    if (closedByUser && onClose) {
        onClose();
    }
}

void AppDialogs::showErrorDialogDetached(const QString &message, const std::optional<QString> &details)
{
    runDetached(showErrorDialog(message, details));
}

void AppDialogs::errorDialogClosed(int id)
{
    finishDialog(id, true, &AppDialogs::m_openErrorDialog, &AppDialogs::openErrorDialogChanged);
}

bool AppDialogs::offersOfflineMode(const QString &message, bool forceOnlineMode, const std::optional<QString> &errorCode)
{
    // The text is compared in its localized form, so the message must come from the same
    // translation. With forceOnlineMode set, even the code "Offline" gives no offer.
    return !forceOnlineMode && (message == localized(u"check_network"_s) || errorCode == u"Offline"_s);
}

QCoro::Task<> AppDialogs::showOfflineOrErrorDialog(QString message, bool forceOnlineMode,
                                                   std::function<QCoro::Task<>()> goOffline,
                                                   std::optional<QString> errorCode)
{
    // A failure without words was told by the call itself (its own dialog) or needs no telling.
    if (message.trimmed().isEmpty()) {
        co_return;
    }
    const int id = replaceOpenDialog(&AppDialogs::m_openOfflineOrErrorDialog,
                                     &AppDialogs::offlineOrErrorDialogCloseRequested,
                                     &AppDialogs::openOfflineOrErrorDialogChanged);
    QFuture<bool> closed = waitFor(id);
    Q_EMIT offlineOrErrorDialogRequested(id, message, offersOfflineMode(message, forceOnlineMode, errorCode));
    const bool offline = co_await closed;
    // Only locals of the coroutine are used after the wait, so no check of this object is needed.
    // A false answer, as on destruction, does not switch to offline work.
    if (offline && goOffline) {
        co_await goOffline();
    }
}

void AppDialogs::offlineOrErrorDialogClosed(int id, bool goOffline)
{
    finishDialog(id, goOffline, &AppDialogs::m_openOfflineOrErrorDialog, &AppDialogs::openOfflineOrErrorDialogChanged);
}

void AppDialogs::showNoInternetConnectionPopup()
{
    // The flag stays set until noInternetDialogClosed(), so the view has to report the close
    // before another notice can open.
    if (std::exchange(m_noInternetShown, true)) {
        return;
    }
    Q_EMIT noInternetDialogRequested();
}

void AppDialogs::noInternetDialogClosed()
{
    m_noInternetShown = false;
}

void AppDialogs::showFeatureNotSupported()
{
    Q_EMIT featureNotSupportedRequested();
}

bool AppDialogs::requestOneTimeCode(ValidateTotpCubit *check)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&AppDialogs::oneTimeCodeDialogRequested))) {
        return false;
    }
    Q_EMIT oneTimeCodeDialogRequested(check);
    return true;
}

QCoro::Task<> AppDialogs::showForceUpdateDialog(VersionErrorOut versionError)
{
    const QString given = versionError.link.value_or(QString());
    const std::optional<QUrl> address = UrlHelper::serverLinkAddress(given);
    const QString link = address ? address->toString() : QString();
    // An empty link has two causes: none was given, or the given one was refused. Only a refusal
    // is logged, and text of blanks alone counts as none given.
    if (link.isEmpty() && !given.trimmed().isEmpty()) {
        makeLogger(u"AppDialogs"_s).info(u"Update link not offered, it is not a secure web address: "_s + given);
    }
    const int id = replaceOpenDialog(&AppDialogs::m_openForceUpdateDialog, &AppDialogs::forceUpdateDialogCloseRequested,
                                     &AppDialogs::openForceUpdateDialogChanged);
    QFuture<bool> closed = waitFor(id);
    Q_EMIT forceUpdateDialogRequested(id, link, versionError.errorMessage);
    co_await closed;
}

void AppDialogs::forceUpdateDialogClosed(int id)
{
    finishDialog(id, false, &AppDialogs::m_openForceUpdateDialog, &AppDialogs::openForceUpdateDialogChanged);
}

QCoro::Task<bool> AppDialogs::showQuestionDialog(QString title, QString message, QString acceptText, QString rejectText,
                                                 DefaultAnswer defaultAnswer)
{
    const int id = m_nextId++;
    QFuture<bool> answered = waitFor(id);
    // Counted before the request goes out, so that a view answering during the emit finds the id
    // to remove.
    m_openQuestions.insert(id);
    Q_EMIT openQuestionsChanged();
    Q_EMIT questionDialogRequested(id, title, message, acceptText, rejectText, defaultAnswer == DefaultAnswer::Reject);
    const bool accepted = co_await answered;
    co_return accepted;
}

void AppDialogs::questionDialogClosed(int id, bool accepted)
{
    finishDialog(id, accepted);
    // erase() returns 0 for an id already reported, so a second report does not signal a change.
    // The count drops here, without waiting for the asking coroutine to resume.
    if (m_openQuestions.erase(id) != 0) {
        Q_EMIT openQuestionsChanged();
    }
}
