#include "customer_zatca_config_dao.h"

using namespace Qt::StringLiterals;

std::optional<CustomerZatcaConfigEntity> CustomerZatcaConfigDAO::getZatcaConfigByCustomerId(const QString &customerId)
{
    return connection().querySingle<CustomerZatcaConfigEntity>(
        u"SELECT * FROM CustomerZatcaConfig WHERE customerId = ?1"_s, {customerId});
}

void CustomerZatcaConfigDAO::insertOrUpdate(const CustomerZatcaConfigEntity &row)
{
    insertOrUpdateBy(row, [this](const CustomerZatcaConfigEntity &r) { return getZatcaConfigByCustomerId(r.customerId); });
}

void CustomerZatcaConfigDAO::insertOrUpdateList(const std::vector<CustomerZatcaConfigEntity> &rows)
{
    insertOrUpdateListBy(rows,
                         [this](const CustomerZatcaConfigEntity &r) { return getZatcaConfigByCustomerId(r.customerId); });
}
