/*
 * Stores and finds a customer's buyer identifiers under the pair of customer id and type code.
 * Saving one row and saving a list both go through helpers of POSKeyedDao, which are given the
 * same pair to recognise a row that is already stored.
 */
#include "zatca_buyer_id_dao.h"

using namespace Qt::StringLiterals;

namespace
{
// Shared by the single lookup and the list save; ?1 is the customer id and ?2 the type code, in
// that order.
const QString BuyerIdOfType = u"SELECT * FROM ZatcaBuyerId WHERE customerId = ?1 AND typeCode = ?2"_s;
} // namespace

std::vector<ZatcaBuyersIdEntity> ZatcaBuyerIdDAO::getByCustomerId(const QString &customerId)
{
    return connection().queryList<ZatcaBuyersIdEntity>(u"SELECT * FROM ZatcaBuyerId WHERE customerId = ?1"_s,
                                                       {customerId});
}

std::optional<ZatcaBuyersIdEntity> ZatcaBuyerIdDAO::getByCustomerIdAndTypeCode(const QString &customerId,
                                                                             const QString &typeCode)
{
    return connection().querySingle<ZatcaBuyersIdEntity>(BuyerIdOfType, {customerId, typeCode});
}

void ZatcaBuyerIdDAO::insertOrUpdate(const ZatcaBuyersIdEntity &row)
{
    insertOrUpdateBy(row,
                     [this](const ZatcaBuyersIdEntity &r) { return getByCustomerIdAndTypeCode(r.customerId, r.typeCode); });
}

void ZatcaBuyerIdDAO::insertOrUpdateList(const std::vector<ZatcaBuyersIdEntity> &rows)
{
    // The key lambda must return its parts in the order of the parameters in BuyerIdOfType;
    // swapped, stored rows would not be found.
    insertOrUpdateListByKey(
        rows, u"customerId"_s, [](const ZatcaBuyersIdEntity &r) { return QStringList{r.customerId, r.typeCode}; },
        BuyerIdOfType);
}
