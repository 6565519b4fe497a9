#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class Toasts;

/**
 * @class ClipboardHelper
 * Copies a text to the system clipboard; once it is there, `toastRequested("copied_to_clipboard")` (or the
 * caller's key) asks for the toast that says so, which the helper shows through its Toasts (the
 * application's for QML):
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
    /// Toasts may be null: nothing is shown then.
    explicit ClipboardHelper(Toasts *toasts, QObject *parent = nullptr);

    static ClipboardHelper *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void copyToClipboard(const QString &text);
    /// The same with the translation key of the toast.
    Q_INVOKABLE void copyToClipboard(const QString &text, const QString &toastKey);

Q_SIGNALS:
    /// The translation key of the toast to show.
    void toastRequested(const QString &messageKey);
};
