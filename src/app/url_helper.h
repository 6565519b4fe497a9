#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/**
 * @class UrlHelper
 * Opens web pages in the system's browser, and decides which server-given links may be opened.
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

    /// A link from the server made safe to open: "https://" in front of an address without a scheme,
    /// then only an https address with a host, or http to this machine (as for sites); anything else
    /// (another scheme, plain http across the network, no host) gives an empty URL, which is not opened.
    [[nodiscard]] static QUrl serverLinkAddress(const QString &address);

    /// "localhost" or a loopback address.
    [[nodiscard]] static bool isLoopbackHost(const QString &host);
};
