/*
 * Reads and writes customer rows, binding each value as a numbered parameter. getCustomerById is
 * the common lookup: the single save and updateExistingCustomer both use it to find the stored row
 * before they write. The two conditional writes put their check and their write into one
 * transaction and report a missing or already present customer through the return value.
 */
#include "pos_customer_dao.h"

#include "../database_error.h"

using namespace Qt::StringLiterals;

namespace
{
const QString CustomerById = u"SELECT * FROM POSCustomerEntity WHERE id = ?1"_s;
} // namespace

std::optional<POSCustomerEntity> POSCustomerDAO::getCustomerById(const QString &id)
{
    return connection().querySingle<POSCustomerEntity>(CustomerById, {id});
}

std::vector<POSCustomerEntity> POSCustomerDAO::checkCustomerPhoneExists(const QString &phone)
{
    return connection().queryList<POSCustomerEntity>(u"SELECT * FROM POSCustomerEntity WHERE primaryPhone = ?1"_s,
                                                     {phone});
}

// An id that no row has matches nothing, so the call then changes nothing and reports nothing.
void POSCustomerDAO::setPrimaryPhone(const QString &customerId, const QString &phone)
{
    connection().execute(u"UPDATE POSCustomerEntity SET primaryPhone = ?2 WHERE id = ?1"_s, {customerId, phone});
}

void POSCustomerDAO::insertOrUpdate(const POSCustomerEntity &row)
{
    insertOrUpdateBy(row, [this](const POSCustomerEntity &r) { return getCustomerById(r.id); });
}

void POSCustomerDAO::insertOrUpdateList(const std::vector<POSCustomerEntity> &rows)
{
    insertOrUpdateListByKey(
        rows, u"id"_s, [](const POSCustomerEntity &r) { return QStringList{r.id}; }, CustomerById);
}

bool POSCustomerDAO::updateExistingCustomer(POSCustomerEntity row)
{
    return connection().inTransaction([&] {
        const auto stored = getCustomerById(row.id);
        if (!stored) {
            return false;
        }
        // The match was made by id, so the row takes over the stored dbId, whatever number the
        // caller passed in.
        row.dbId = stored->dbId;
        update(row);
        return true;
    });
}

qint64 POSCustomerDAO::addNewCustomer(const POSCustomerEntity &row)
{
    if (!row.primaryPhone) {
        throw DatabaseError(u"A new customer needs a primary phone: "_s + row.id);
    }
    return connection().inTransaction([&]() -> qint64 {
        // This is a list query, so a phone that several customers already share also ends in -1.
        if (!checkCustomerPhoneExists(*row.primaryPhone).empty()) {
            return -1;
        }
        return insert(row, ConflictStrategy::Abort);
    });
}
