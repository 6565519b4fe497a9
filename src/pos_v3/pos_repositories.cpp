/*
 * Waits for the controller's database and returns a new repository over it by value; nothing is
 * cached here. The controller is taken by reference, so the caller must keep it alive until the
 * task has finished.
 */
#include "pos_repositories.h"

#include "app/app_localizations.h"

using namespace Qt::StringLiterals;

namespace
{
QString languageCode()
{
    const auto *localizations = AppLocalizations::instance();
    // English stands in while no localizations instance exists.
    return localizations ? localizations->selectedLanguageCode() : u"en"_s;
}
} // namespace

namespace POSRepositories
{
QCoro::Task<POSTransactionRepository> transactions(POSDatabaseController &controller)
{
    // The language is read on each call, so a repository made after a language switch gets the new
    // one.
    co_return POSTransactionRepository(co_await controller.database(), languageCode());
}

QCoro::Task<POSShiftRepository> shifts(POSDatabaseController &controller)
{
    co_return POSShiftRepository(co_await controller.database(), languageCode());
}

QCoro::Task<POSProfileSettingRepository> profileSettings(POSDatabaseController &controller)
{
    co_return POSProfileSettingRepository(co_await controller.database());
}

QCoro::Task<POSCustomerRepository> customers(POSDatabaseController &controller)
{
    co_return POSCustomerRepository(co_await controller.database());
}

QCoro::Task<POSLookupsRepository> lookups(POSDatabaseController &controller)
{
    co_return POSLookupsRepository(co_await controller.database());
}
} // namespace POSRepositories
