/*
 * Puts a text on the clipboard and then emits a translation key, which the connection made in the
 * constructor turns into a toast.
 */
#include "clipboard_helper.h"

#include "app/core/app_localizations.h"
#include "app/core/toasts.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

ClipboardHelper::ClipboardHelper(Toasts *toasts, QObject *parent)
    : QObject(parent)
{
    if (toasts) {
        // With the Toasts as context object the connection ends when they are destroyed, so the
        // captured pointer is not used afterwards. Without localizations the toast shows the bare
        // key.
        connect(this, &ClipboardHelper::toastRequested, toasts, [toasts](const QString &key) {
            const AppLocalizations *localizations = AppLocalizations::instance();
            toasts->showToast(localizations ? localizations->translate(key) : key);
        });
    }
}

ClipboardHelper *ClipboardHelper::create(QQmlEngine *, QJSEngine *)
{
    return new ClipboardHelper(Toasts::instance());
}

void ClipboardHelper::copyToClipboard(const QString &text)
{
    copyToClipboard(text, QStringLiteral(QT_TR_NOOP("copied_to_clipboard")));
}

void ClipboardHelper::copyToClipboard(const QString &text, const QString &toastKey)
{
    QGuiApplication::clipboard()->setText(text);
    Q_EMIT toastRequested(toastKey);
}
