#include "client_window_dialogs.h"

#include "completion.h"

#include <QDialog>
#include <QGuiApplication>
#include <QQuickWindow>

QWindow *clientWindow()
{
    if (auto *focused = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow())) {
        return focused;
    }
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (qobject_cast<QQuickWindow *>(window) && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QCoro::Task<int> openOverClientWindow(QDialog &dialog)
{
    // A widget dialog without a widget parent is otherwise made transient for a hidden helper window.
    dialog.winId();
    if (QWindow *client = clientWindow()) {
        dialog.windowHandle()->setTransientParent(client);
    }
    const Completion<int> closed;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [closed](int result) { closed.succeed(result); });
    dialog.open();
    co_return co_await closed.future();
}
