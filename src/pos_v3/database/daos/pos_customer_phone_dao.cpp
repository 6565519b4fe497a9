#include "pos_customer_phone_dao.h"

using namespace Qt::StringLiterals;

std::vector<POSCustomerPhoneEntity> POSCustomerPhoneDAO::getForCustomers(const QStringList &customerIds)
{
    return connection().queryList<POSCustomerPhoneEntity>(
        u"SELECT * FROM POSCustomerPhoneEntity WHERE customerId IN (?*)"_s, {}, toSqlParams(customerIds));
}

std::optional<POSCustomerPhoneEntity> POSCustomerPhoneDAO::getPhone(const QString &phone, const QString &customerId)
{
    return connection().querySingle<POSCustomerPhoneEntity>(
        u"SELECT * FROM POSCustomerPhoneEntity WHERE phone = ?1 AND customerId = ?2"_s, {phone, customerId});
}

void POSCustomerPhoneDAO::deleteCustomerPhone(const QString &customerId, const QString &phone)
{
    connection().execute(u"DELETE FROM POSCustomerPhoneEntity WHERE customerId = ?1 AND phone = ?2"_s,
                         {customerId, phone});
}

void POSCustomerPhoneDAO::deleteCustomerPhoneNotExists(const QString &customerId, const QStringList &phones)
{
    connection().execute(u"DELETE FROM POSCustomerPhoneEntity WHERE customerId = ?1 AND phone NOT IN (?*)"_s,
                         {customerId}, toSqlParams(phones));
}

void POSCustomerPhoneDAO::insertOrUpdate(const POSCustomerPhoneEntity &row)
{
    insertOrUpdateBy(row, [this](const POSCustomerPhoneEntity &r) { return getPhone(r.phone, r.customerId); });
}

void POSCustomerPhoneDAO::insertOrUpdateList(const std::vector<POSCustomerPhoneEntity> &rows)
{
    insertOrUpdateListBy(rows, [this](const POSCustomerPhoneEntity &r) { return getPhone(r.phone, r.customerId); });
}
