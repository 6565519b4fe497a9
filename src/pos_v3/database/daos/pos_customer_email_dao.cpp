/*
 * Stores and finds e-mail rows by the pair of customer id and address. Single saves look the pair
 * up through getEmail, while list saves hand the key and the query to the keyed base class.
 * Reading for many customers goes by customer id alone and may give several rows for each.
 */
#include "pos_customer_email_dao.h"

using namespace Qt::StringLiterals;

namespace
{
const QString EmailOfCustomer = u"SELECT * FROM POSCustomerEmailEntity WHERE customerId = ?1 AND email = ?2"_s;
} // namespace

std::vector<POSCustomerEmailEntity> POSCustomerEmailDAO::getForCustomers(const QStringList &customerIds)
{
    // The ids fill ?* through the third argument; the second holds numbered parameters, and this
    // query has none.
    return connection().queryList<POSCustomerEmailEntity>(
        u"SELECT * FROM POSCustomerEmailEntity WHERE customerId IN (?*)"_s, {}, toSqlParams(customerIds));
}

std::optional<POSCustomerEmailEntity> POSCustomerEmailDAO::getEmail(const QString &customerId, const QString &email)
{
    return connection().querySingle<POSCustomerEmailEntity>(EmailOfCustomer, {customerId, email});
}

void POSCustomerEmailDAO::deleteCustomerEmail(const QString &customerId, const QString &email)
{
    connection().execute(u"DELETE FROM POSCustomerEmailEntity WHERE customerId = ?1 AND email = ?2"_s,
                         {customerId, email});
}

void POSCustomerEmailDAO::insertOrUpdate(const POSCustomerEmailEntity &row)
{
    insertOrUpdateBy(row, [this](const POSCustomerEmailEntity &r) { return getEmail(r.customerId, r.email); });
}

void POSCustomerEmailDAO::insertOrUpdateList(const std::vector<POSCustomerEmailEntity> &rows)
{
    insertOrUpdateListByKey(
        rows, u"customerId"_s, [](const POSCustomerEmailEntity &r) { return QStringList{r.customerId, r.email}; },
        EmailOfCustomer);
}
