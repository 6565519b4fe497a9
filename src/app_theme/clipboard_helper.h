#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * @class ClipboardHelper
 * Copies a text to the system clipboard; once it is there, `toastRequested("copied_to_clipboard")` (or the
 * caller's key) asks the toast overlay to say so:
 *
 *     onClicked: ClipboardHelper.copyToClipboard(invoice.id)
 *     onClicked: ClipboardHelper.copyToClipboard(details, QT_TR_NOOP("text_copied"))
 */
class ClipboardHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void copyToClipboard(const QString &text);
    /// The same with the translation key of the toast.
    Q_INVOKABLE void copyToClipboard(const QString &text, const QString &toastKey);

Q_SIGNALS:
    /// The translation key of the toast to show.
    void toastRequested(const QString &messageKey);
};
