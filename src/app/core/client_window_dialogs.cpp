#include "client_window_dialogs.h"

#include "completion.h"

#include <QDialog>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace
{
/// Moves a dialog that grew past its screen's free area (the print dialog showing its options grows
/// downwards from where it opened) back inside it.
class KeepInsideScreen : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = static_cast<QWidget *>(watched);
        // Before it shows, Qt has yet to place it over the client's window.
        if (event->type() == QEvent::Resize && dialog->isVisible()) {
            const QRect available = dialog->screen()->availableGeometry();
            QRect frame = dialog->frameGeometry();
            frame.moveRight(std::min(frame.right(), available.right()));
            frame.moveBottom(std::min(frame.bottom(), available.bottom()));
            frame.moveLeft(std::max(frame.left(), available.left()));
            frame.moveTop(std::max(frame.top(), available.top()));
            if (frame.topLeft() != dialog->pos()) {
                dialog->move(frame.topLeft());
            }
        }
        return false;
    }
};
} // namespace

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
        // Without a window manager nothing hands the keyboard back: the closed dialog's window kept it, and
        // the keys typed next reached no field of the client.
        QObject::connect(&dialog, &QObject::destroyed, client, [client] {
            if (client->isVisible()) {
                client->requestActivate();
            }
        });
    }
    dialog.installEventFilter(new KeepInsideScreen(&dialog));
    const Completion<int> closed;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [closed](int result) { closed.succeed(result); });
    dialog.open();
    // A dialog that opens right after another (the delivery note after the receipt) must not stay hidden
    // behind the client's window while it holds the keyboard and blocks the window.
    dialog.raise();
    dialog.activateWindow();
    co_return co_await closed.future();
}
