/*
 * Turns address text into URLs and hands them to the system's browser. openLink completes and
 * opens an address as given, while serverLinkAddress filters one and returns an empty URL on
 * refusal, leaving the opening to its caller.
 */
#include "url_helper.h"

#include "app/app_dialogs.h"
#include "app/app_localizations.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QUrl UrlHelper::linkAddress(const QString &address)
{
    return QUrl(address.startsWith("http"_L1) ? address : u"https://"_s + address);
}

bool UrlHelper::openLink(const QString &address)
{
    if (QDesktopServices::openUrl(linkAddress(address))) {
        return true;
    }
    AppDialogs *dialogs = AppDialogs::instance();
    const AppLocalizations *localizations = AppLocalizations::instance();
    if (dialogs && localizations) {
        dialogs->showErrorDialogDetached(localizations->translate(u"could_not_open_url"_s));
    }
    return false;
}

QUrl UrlHelper::serverLinkAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    static const QRegularExpression otherScheme(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
    if (trimmed.isEmpty() || (!trimmed.startsWith("http"_L1) && otherScheme.match(trimmed).hasMatch())) {
        return {};
    }
    const QUrl link(trimmed.startsWith("http"_L1) ? trimmed : u"https://"_s + trimmed, QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    const bool secure = scheme == "https"_L1 || (scheme == "http"_L1 && isLoopbackHost(link.host()));
    return link.isValid() && !link.host().isEmpty() && secure ? link : QUrl();
}

bool UrlHelper::isLoopbackHost(const QString &host)
{
    if (host.compare("localhost"_L1, Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
