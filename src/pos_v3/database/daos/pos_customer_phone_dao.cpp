/*
 * Stores and finds additional phone rows by the pair of number and customer id. Single saves look
 * the pair up through getPhone, and list saves pass a key of the same two values to the base
 * class. deleteCustomerPhonesNotIn brings the table in line with given lists: it first collects
 * the dbId of each row to drop, then deletes by those numbers.
 */
#include "pos_customer_phone_dao.h"

#include "multi_row_statement.h"

using namespace Qt::StringLiterals;

namespace
{
const QString PhoneOfCustomer = u"SELECT * FROM POSCustomerPhoneEntity WHERE phone = ?1 AND customerId = ?2"_s;
} // namespace

std::vector<POSCustomerPhoneEntity> POSCustomerPhoneDAO::getForCustomers(const QStringList &customerIds)
{
    return connection().queryList<POSCustomerPhoneEntity>(
        u"SELECT * FROM POSCustomerPhoneEntity WHERE customerId IN (?*)"_s, {}, toSqlParams(customerIds));
}

// The phone comes first here, but second in deleteCustomerPhone; both are strings, so the compiler
// accepts swapped arguments.
std::optional<POSCustomerPhoneEntity> POSCustomerPhoneDAO::getPhone(const QString &phone, const QString &customerId)
{
    return connection().querySingle<POSCustomerPhoneEntity>(PhoneOfCustomer, {phone, customerId});
}

void POSCustomerPhoneDAO::deleteCustomerPhone(const QString &customerId, const QString &phone)
{
    connection().execute(u"DELETE FROM POSCustomerPhoneEntity WHERE customerId = ?1 AND phone = ?2"_s,
                         {customerId, phone});
}

void POSCustomerPhoneDAO::deleteCustomerPhonesNotIn(const QHash<QString, QStringList> &phonesByCustomer)
{
    // One transaction spans the reads and all chunks of deletes, so the lists are applied as a
    // whole. Customers that are not keys of the hash are never queried and keep their phones.
    connection().inTransaction([&] {
        SqlParams stale;
        MultiRowStatement::forEachChunk(phonesByCustomer.keys(), [&](const QString &placeholders, const SqlParams &chunk) {
            connection().forEachRow(u"SELECT dbId, customerId, phone FROM POSCustomerPhoneEntity WHERE customerId IN ("_s
                                        + placeholders + u')',
                                    chunk, {}, [&](const SqlRow &row) {
                                        // With lists C1: [111] and C2: [], stored rows C1/111,
                                        // C1/222 and C2/333 leave 222 and 333 as stale.
                                        if (!phonesByCustomer.value(row.text(u"customerId"_s))
                                                 .contains(row.text(u"phone"_s))) {
                                            stale.push_back(row.integer(u"dbId"_s));
                                        }
                                    });
        });
        // Deleting starts only after the reads are done, so no row disappears from under a running
        // SELECT.
        MultiRowStatement::forEachChunk(stale, [&](const QString &placeholders, const SqlParams &chunk) {
            connection().execute(u"DELETE FROM POSCustomerPhoneEntity WHERE dbId IN ("_s + placeholders + u')', chunk);
        });
    });
}

void POSCustomerPhoneDAO::insertOrUpdate(const POSCustomerPhoneEntity &row)
{
    insertOrUpdateBy(row, [this](const POSCustomerPhoneEntity &r) { return getPhone(r.phone, r.customerId); });
}

void POSCustomerPhoneDAO::insertOrUpdateList(const std::vector<POSCustomerPhoneEntity> &rows)
{
    insertOrUpdateListByKey(
        rows, u"customerId"_s, [](const POSCustomerPhoneEntity &r) { return QStringList{r.customerId, r.phone}; },
        PhoneOfCustomer);
}
