#include "client_window_dialogs.h"

#include "app_localizations.h"
#include "completion.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QQuickWindow>
#include <QScreen>
#include <QTabWidget>

namespace
{
/// The text without its shortcut marks ("&&" stays a written ampersand).
QString withoutShortcutMark(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            plain += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == u'&') {
            plain += QStringLiteral("&&");
            ++i;
        }
    }
    return plain;
}

void removeShortcutMarks(QDialog &dialog)
{
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        button->setText(withoutShortcutMark(button->text()));
    }
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        label->setText(withoutShortcutMark(label->text()));
    }
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>()) {
        group->setTitle(withoutShortcutMark(group->title()));
    }
    for (QTabWidget *tabs : dialog.findChildren<QTabWidget *>()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setTabText(tab, withoutShortcutMark(tabs->tabText(tab)));
        }
    }
}

/// Qt's Arabic texts of its dialogs mark a shortcut letter inside words, and in a right-to-left layout a
/// dialog button's icon pushes its label past the button's edge: the marks and those icons go, also after
/// a button (the print dialog's options toggle) writes its text again.
void makeReadableRightToLeft(QDialog &dialog)
{
    removeShortcutMarks(dialog);
    for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>()) {
        for (QAbstractButton *button : box->buttons()) {
            button->setIcon(QIcon());
        }
    }
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        QObject::connect(button, &QAbstractButton::clicked, &dialog, [&dialog] { removeShortcutMarks(dialog); });
    }
}

/// Where a dialog of the client belongs: over the client's window (a narrow window on a wide screen
/// too), within its screen's free area.
QRect roomOf(const QWidget &dialog)
{
    const QRect available = dialog.screen()->availableGeometry();
    const QWindow *handle = dialog.windowHandle();
    const QWindow *client = handle ? handle->transientParent() : nullptr;
    const QRect overClient = client ? client->frameGeometry().intersected(available) : QRect();
    return overClient.isEmpty() ? available : overClient;
}

/// Keeps a shown dialog inside the client's window: one larger than it (a file dialog over a narrow
/// window) shrinks to it, one that grew past it (the print dialog showing its options grows downwards
/// from where it opened) moves back inside.
void keepInsideClientWindow(QWidget &dialog)
{
    const QRect available = roomOf(dialog);
    const QRect framed = dialog.frameGeometry();
    const QRect inner = dialog.geometry();
    const QMargins frameMargins(inner.left() - framed.left(), inner.top() - framed.top(),
                                framed.right() - inner.right(), framed.bottom() - inner.bottom());
    const QSize room = available.size().shrunkBy(frameMargins).expandedTo(dialog.minimumSize());
    if (dialog.width() > room.width() || dialog.height() > room.height()) {
        // Resized, the dialog comes back here to be moved.
        dialog.resize(dialog.size().boundedTo(room));
        return;
    }
    QRect frame = framed;
    frame.moveRight(std::min(frame.right(), available.right()));
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    if (frame.topLeft() != dialog.pos()) {
        dialog.move(frame.topLeft());
    }
}

/// Keeps the dialog inside the client's window whenever its size changes once shown.
class KeepInsideClientWindow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = static_cast<QWidget *>(watched);
        // Before it shows, Qt has yet to place it over the client's window.
        if (event->type() == QEvent::Resize && dialog->isVisible()) {
            keepInsideClientWindow(*dialog);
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
    dialog.installEventFilter(new KeepInsideClientWindow(&dialog));
    const Completion<int> closed;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [closed](int result) { closed.succeed(result); });
    dialog.open();
    keepInsideClientWindow(dialog);
    // Shown, the dialog has its widgets and has written their texts.
    if (const AppLocalizations *localizations = AppLocalizations::instance();
        localizations && localizations->isSelectedLanguageRTL()) {
        makeReadableRightToLeft(dialog);
    }
    // A dialog that opens right after another (the delivery note after the receipt) must not stay hidden
    // behind the client's window while it holds the keyboard and blocks the window.
    dialog.raise();
    dialog.activateWindow();
    co_return co_await closed.future();
}
