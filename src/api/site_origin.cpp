/*
 * Decides whether a link may be fetched and whether the token goes with it, by comparing scheme,
 * host and effective port.
 */
#include "site_origin.h"

#include "app/core/url_helper.h"

using namespace Qt::StringLiterals;

namespace
{
int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == "https"_L1 ? 443 : scheme == "http"_L1 ? 80 : -1);
}
} // namespace

bool isSameOrigin(const QUrl &first, const QUrl &second)
{
    return first.isValid() && second.isValid() && !first.host().isEmpty()
        && first.scheme().compare(second.scheme(), Qt::CaseInsensitive) == 0
        && first.host().compare(second.host(), Qt::CaseInsensitive) == 0 && portOf(first) == portOf(second);
}

bool isSecureOrLoopback(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == "https"_L1 || (scheme == "http"_L1 && UrlHelper::isLoopbackHost(url.host())));
}

std::optional<QString> authorizationForLink(const QUrl &link, const QUrl &site, const QString &token)
{
    // Tested first, so a site on plain http still gets the token for its own links; the https rule
    // applies only to other origins.
    if (isSameOrigin(link, site)) {
        return token;
    }
    if (!isSecureOrLoopback(link)) {
        throw InsecureLinkError(link);
    }
    return std::nullopt;
}
