/*
 * Pairs each dialog the screen must draw with a promise, so that a holder can await the user's
 * answer. ask() files the promise in m_open under a fresh id, lets the caller emit its signal and
 * suspends; answered() takes that promise out and finishes it, which resumes the waiter. Dialogs
 * still open at destruction are answered with false.
 */
#include "material_request_page_dialogs.h"

#include "app/core/app_dialogs.h"
#include "app/core/toasts.h"

#include <QCoroFuture>
#include <QPointer>

MaterialRequestPageDialogs::MaterialRequestPageDialogs(QObject *parent)
    : QObject(parent)
{
}

MaterialRequestPageDialogs::~MaterialRequestPageDialogs()
{
    // Nobody waits for ever on a dialog of a screen that went.
    for (auto &[id, promise] : m_open) {
        promise.addResult(false);
        promise.finish();
    }
}

QCoro::Task<> MaterialRequestPageDialogs::showErrorDialog(QString message)
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(std::move(message));
    }
}

void MaterialRequestPageDialogs::showToast(QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showToast(message);
    }
}

QCoro::Task<bool> MaterialRequestPageDialogs::confirm(QString message, QString acceptLabel, QString cancelLabel)
{
    AppDialogs *dialogs = AppDialogs::instance();
    // Without the shared dialogs the question counts as refused, the same outcome as its default
    // answer.
    if (!dialogs) {
        co_return false;
    }
    const bool accepted = co_await dialogs->showQuestionDialog(QString(), message, acceptLabel, cancelLabel,
                                                               AppDialogs::DefaultAnswer::Reject);
    co_return accepted;
}

QCoro::Task<> MaterialRequestPageDialogs::showMaterialRequestInfo(QString number)
{
    const std::function<void(int)> request = [this, number](int id) { Q_EMIT requestNumberRequested(id, number); };
    auto shown = ask(QMetaMethod::fromSignal(&MaterialRequestPageDialogs::requestNumberRequested), request);
    co_await std::move(shown);
}

QCoro::Task<> MaterialRequestPageDialogs::showPrintingDialog(QString title, QString message,
                                                             std::function<QCoro::Task<>()> print)
{
    const std::function<void(int)> request = [this, title, message](int id) {
        Q_EMIT printingRequested(id, title, message);
    };
    auto question = ask(QMetaMethod::fromSignal(&MaterialRequestPageDialogs::printingRequested), request);
    const bool printing = co_await std::move(question);
    if (printing) {
        // The screen may go while the document prints, so the page is checked again before it
        // signals.
        const QPointer<MaterialRequestPageDialogs> self(this);
        co_await print();
        if (self) {
            Q_EMIT printingFinished();
        }
    }
}

QCoro::Task<bool> MaterialRequestPageDialogs::ask(QMetaMethod signal, std::function<void(int id)> request)
{
    // With no listener nobody would call answered(), and the wait would last until this object is
    // destroyed.
    if (!isSignalConnected(signal)) {
        co_return false;
    }
    // The promise is stored and started before the request goes out, because a directly connected
    // handler may call answered() inside the emit.
    const int id = m_nextId++;
    QFuture<bool> answer = m_open[id].future();
    m_open[id].start();
    request(id);
    const bool accepted = co_await answer;
    co_return accepted;
}

void MaterialRequestPageDialogs::answered(int id, bool accepted)
{
    // An id that is unknown or already answered is ignored, so a second answer to dialog 1 does
    // nothing.
    const auto open = m_open.find(id);
    if (open == m_open.end()) {
        return;
    }
    // The entry leaves the map before the promise finishes, so the destructor cannot finish it a
    // second time.
    QPromise<bool> promise = std::move(open->second);
    m_open.erase(open);
    promise.addResult(accepted);
    promise.finish();
}
