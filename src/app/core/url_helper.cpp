/*
 * Turns text into an http or https address, or into nothing, and opens accepted addresses. Both
 * openLink() and serverLinkAddress() start from linkAddress(); the latter then refuses plain http
 * unless isLoopbackHost() accepts the host.
 */
#include "url_helper.h"

#include "app_localizations.h"
#include "toasts.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

std::optional<QUrl> UrlHelper::linkAddress(const QString &address)
{
    static const QRegularExpression otherScheme(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
    const QString text = address.trimmed();
    const bool web = text.startsWith("http://"_L1, Qt::CaseInsensitive) || text.startsWith("https://"_L1, Qt::CaseInsensitive);
    if (!web && otherScheme.match(text).hasMatch()) {
        return std::nullopt;
    }
    const QUrl url(web ? text : u"https://"_s + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http"_L1 && url.scheme() != "https"_L1)) {
        return std::nullopt;
    }
    return url;
}

bool UrlHelper::openLink(const QString &address)
{
    const std::optional<QUrl> url = linkAddress(address);
    if (url && QDesktopServices::openUrl(*url)) {
        return true;
    }
    Toasts *toasts = Toasts::instance();
    const AppLocalizations *localizations = AppLocalizations::instance();
    if (toasts && localizations) {
        toasts->showToast(localizations->translate(u"could_not_open_url"_s));
    }
    return false;
}

std::optional<QUrl> UrlHelper::serverLinkAddress(const QString &address)
{
    std::optional<QUrl> url = linkAddress(address);
    if (url && url->scheme() == "http"_L1 && !isLoopbackHost(url->host())) {
        return std::nullopt;
    }
    return url;
}

bool UrlHelper::isLoopbackHost(const QString &host)
{
    if (host.compare("localhost"_L1, Qt::CaseInsensitive) == 0) {
        return true;
    }
    // QHostAddress parses only numeric addresses and looks up no names, so any other host name
    // ends up null and counts as remote.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
