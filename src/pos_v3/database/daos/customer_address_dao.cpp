/*
 * Reads, deletes and stores customer addresses, leaving the choice between insert and update to
 * the keyed base class, which is handed the way to find a stored row.
 */
#include "customer_address_dao.h"

using namespace Qt::StringLiterals;

namespace
{
// Shared by the single lookup and the list save, so both match a stored row by the same key.
const QString AddressById = u"SELECT * FROM CustomerAddressEntity WHERE addressId = ?1"_s;
} // namespace

std::vector<CustomerAddressEntity> CustomerAddressDAO::getForCustomers(const QStringList &customerIds)
{
    return connection().queryList<CustomerAddressEntity>(
        u"SELECT * FROM CustomerAddressEntity WHERE customerId IN (?*)"_s, {}, toSqlParams(customerIds));
}

std::optional<CustomerAddressEntity> CustomerAddressDAO::getAddressById(const QString &addressId)
{
    return connection().querySingle<CustomerAddressEntity>(AddressById, {addressId});
}

void CustomerAddressDAO::deleteCustomerAddress(const QString &customerId, const QString &addressId)
{
    // Both ids must match: an address id stored under another customer deletes nothing.
    connection().execute(u"DELETE FROM CustomerAddressEntity WHERE customerId = ?1 AND addressId = ?2"_s,
                         {customerId, addressId});
}

void CustomerAddressDAO::insertOrUpdate(const CustomerAddressEntity &row)
{
    insertOrUpdateBy(row, [this](const CustomerAddressEntity &r) { return getAddressById(r.addressId); });
}

void CustomerAddressDAO::insertOrUpdateList(const std::vector<CustomerAddressEntity> &rows)
{
    // The key function must return the values in the order of the statement's parameters, here
    // just the address id.
    insertOrUpdateListByKey(
        rows, u"addressId"_s, [](const CustomerAddressEntity &r) { return QStringList{r.addressId}; }, AddressById);
}
