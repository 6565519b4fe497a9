#include "clipboard_helper.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

void ClipboardHelper::copyToClipboard(const QString &text)
{
    copyToClipboard(text, QStringLiteral(QT_TR_NOOP("copied_to_clipboard")));
}

void ClipboardHelper::copyToClipboard(const QString &text, const QString &toastKey)
{
    QGuiApplication::clipboard()->setText(text);
    Q_EMIT toastRequested(toastKey);
}
