#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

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

    /// The web address to open: the text itself when it begins with "http://" or "https://" (in any case),
    /// else the text with "https://" in front; none unless the result is an http or https address with a
    /// host, so that a link from the server can never start a local file or another program.
    [[nodiscard]] static std::optional<QUrl> linkAddress(const QString &address);
    /// Opens the address in the system's browser; when it is no web address or the system cannot open it,
    /// the toast "could_not_open_url" says so. Returns whether it was opened.
    Q_INVOKABLE bool openLink(const QString &address);

    /// A link from the server that may be opened: a linkAddress that is https, or http to this machine
    /// (as for sites); none for plain http across the network.
    [[nodiscard]] static std::optional<QUrl> serverLinkAddress(const QString &address);

    /// "localhost" or a loopback address.
    [[nodiscard]] static bool isLoopbackHost(const QString &host);
};
