#include "clipboard_helper.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

void ClipboardHelper::copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    Q_EMIT toastRequested(u"copied_to_clipboard"_s);
}
