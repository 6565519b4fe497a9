/*
 * Stores one settings row per customer id, using a single lookup statement for reading and for
 * finding the row that a save has to update.
 */
#include "customer_zatca_config_dao.h"

using namespace Qt::StringLiterals;

namespace
{
const QString ConfigByCustomer = u"SELECT * FROM CustomerZatcaConfig WHERE customerId = ?1"_s;
} // namespace

std::optional<CustomerZatcaConfigEntity> CustomerZatcaConfigDAO::getZatcaConfigByCustomerId(const QString &customerId)
{
    return connection().querySingle<CustomerZatcaConfigEntity>(ConfigByCustomer, {customerId});
}

void CustomerZatcaConfigDAO::insertOrUpdate(const CustomerZatcaConfigEntity &row)
{
    // The match is on customer id alone, so saving settings for a known customer targets the
    // existing row.
    insertOrUpdateBy(row, [this](const CustomerZatcaConfigEntity &r) { return getZatcaConfigByCustomerId(r.customerId); });
}

void CustomerZatcaConfigDAO::insertOrUpdateList(const std::vector<CustomerZatcaConfigEntity> &rows)
{
    insertOrUpdateListByKey(
        rows, u"customerId"_s, [](const CustomerZatcaConfigEntity &r) { return QStringList{r.customerId}; },
        ConfigByCustomer);
}
