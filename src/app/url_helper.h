#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/**
 * @class UrlHelper
 * Opens web pages in the system's browser.
 */
class UrlHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The address to open: "https://" in front unless it already begins with "http".
    [[nodiscard]] static QUrl linkAddress(const QString &address);
    /// Opens the address in the system's browser; when the system cannot, the error dialog says
    /// "could_not_open_url". Returns whether it was opened.
    Q_INVOKABLE bool openLink(const QString &address);
};
