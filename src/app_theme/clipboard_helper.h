#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * @class ClipboardHelper
 * Copies a text to the system clipboard; once it is there, `toastRequested("copied_to_clipboard")` asks
 * the toast overlay to say so:
 *
 *     onClicked: ClipboardHelper.copyToClipboard(invoice.id)
 */
class ClipboardHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void copyToClipboard(const QString &text);

Q_SIGNALS:
    /// The translation key of the toast to show.
    void toastRequested(const QString &messageKey);
};
