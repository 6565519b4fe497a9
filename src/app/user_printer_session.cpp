/*
 * Reads the printer's user details from the signed-in session at the time of the call, giving an
 * empty string when nobody is signed in, and hands a new browser path to that session or, without
 * one, to the preferences.
 */
#include "user_printer_session.h"

#include "configuration/app_storage.h"
#include "identity/user_session_data.h"

QString UserPrinterSession::userFullName() const
{
    const auto user = UserSessionData::signedIn();
    return user ? user->fullName : QString();
}

QString UserPrinterSession::browserExecPath() const
{
    const auto user = UserSessionData::signedIn();
    return user ? user->browserExecPath.value_or(QString()) : QString();
}

QCoro::Task<> UserPrinterSession::updateBrowserExecPath(QString path)
{
    if (const auto user = UserSessionData::signedIn()) {
        co_await user->updateBrowserExecPath(path);
        co_return;
    }
    // Nobody signed in: the next session reads the path from the preferences.
    AppStorage storage = co_await AppStorage::getInstance();
    co_await storage.setBrowserExecPath(path);
}
