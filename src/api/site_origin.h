#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

/// Same scheme, host and port (a missing port is the scheme's default); the rule every redirect and
/// every use of the user's token is held to.
[[nodiscard]] bool isSameOrigin(const QUrl &first, const QUrl &second);

/// https, or http to this machine: what the sign-in accepts as a site, and what a link to another
/// origin must be to be fetched at all.
[[nodiscard]] bool isSecureOrLoopback(const QUrl &url);

/// A server-given link to another origin over plain http to another machine: fetched by nobody.
class InsecureLinkError : public std::runtime_error
{
public:
    explicit InsecureLinkError(const QUrl &link)
        : std::runtime_error("Refused to fetch " + link.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toStdString()
                             + ": a link to another site must use https")
    {
    }
};

/// What a server-given link (a file, package or PDF address) is fetched with: the user's token on the
/// site's own origin, nothing elsewhere (a storage or image host gets no credentials); InsecureLinkError
/// for a link elsewhere that is neither https nor on this machine.
[[nodiscard]] std::optional<QString> authorizationForLink(const QUrl &link, const QUrl &site, const QString &token);
