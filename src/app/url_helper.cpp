#include "url_helper.h"

#include "app/app_dialogs.h"
#include "app/app_localizations.h"

#include <QDesktopServices>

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
