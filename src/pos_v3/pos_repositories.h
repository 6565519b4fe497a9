#pragma once

#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/database/repositories/pos_shift_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"

#include <QCoro/QCoroTask>

/// The sales store's repositories over a site's open database, each made afresh for the call that
/// needs it (the transaction and shift stores in the interface language).
namespace POSRepositories
{
[[nodiscard]] QCoro::Task<POSTransactionRepository> transactions(POSDatabaseController &controller);
[[nodiscard]] QCoro::Task<POSShiftRepository> shifts(POSDatabaseController &controller);
[[nodiscard]] QCoro::Task<POSProfileSettingRepository> profileSettings(POSDatabaseController &controller);
[[nodiscard]] QCoro::Task<POSCustomerRepository> customers(POSDatabaseController &controller);
[[nodiscard]] QCoro::Task<POSLookupsRepository> lookups(POSDatabaseController &controller);
} // namespace POSRepositories
