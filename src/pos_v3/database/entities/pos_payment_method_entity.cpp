/*
 * Converts payment methods between the domain model, where id and title may be missing, and rows
 * of one profile, where both are required. The check happens once, in fromDomain, before a row
 * exists.
 */
#include "pos_payment_method_entity.h"

#include "../database_error.h"

using namespace Qt::StringLiterals;

POSPaymentMethodEntity POSPaymentMethodEntity::fromDomain(const POSPaymentMethod &method, const QString &posProfile)
{
    // Must come before the two dereferences below, which are undefined on an empty value.
    if (!method.id || !method.title) {
        throw DatabaseError(u"A payment method of profile "_s + posProfile + u" has no id or no title"_s);
    }
    POSPaymentMethodEntity row;
    row.id = *method.id;
    row.title = *method.title;
    row.allowInReturns = method.allowInReturns;
    row.posProfile = posProfile;
    return row;
}

POSPaymentMethod POSPaymentMethodEntity::toDomainModel() const
{
    // The profile is not handed back; a caller that needs it must read posProfile from the row.
    POSPaymentMethod method;
    method.id = id;
    method.title = title;
    method.allowInReturns = allowInReturns;
    return method;
}

SqlColumns POSPaymentMethodEntity::toColumns() const
{
    // Lists only the columns this type declares; the inherited ones follow from
    // appendLocalizedColumns.
    SqlColumns columns{{u"allowInReturns"_s, allowInReturns}, {u"posProfile"_s, posProfile}};
    appendLocalizedColumns(columns);
    return columns;
}

POSPaymentMethodEntity POSPaymentMethodEntity::fromRow(const SqlRow &row)
{
    POSPaymentMethodEntity entity;
    entity.allowInReturns = row.boolean(u"allowInReturns"_s);
    entity.posProfile = row.text(u"posProfile"_s);
    entity.readLocalizedColumns(row);
    return entity;
}
