/*
 * Converts the sales taxes of a POS profile between the domain model, the entity and the row. The
 * profile name is added on the way in and dropped on the way out.
 */
#include "sales_tax_entity.h"

#include "../database_error.h"

using namespace Qt::StringLiterals;

SalesTaxEntity SalesTaxEntity::fromDomain(const SalesTax &tax, const QString &posProfile)
{
    // Checked before the optionals are dereferenced below, which is undefined on an empty one.
    if (!tax.id || !tax.title) {
        throw DatabaseError(u"A sales tax of profile "_s + posProfile + u" has no id or no title"_s);
    }
    SalesTaxEntity row;
    row.id = *tax.id;
    row.title = *tax.title;
    row.rate = tax.rate;
    row.isIncluded = tax.isIncluded;
    row.posProfile = posProfile;
    return row;
}

// The result does not name its profile; a caller that mixes profiles has to keep track of it.
SalesTax SalesTaxEntity::toDomain() const
{
    SalesTax tax;
    tax.id = id;
    tax.title = title;
    tax.rate = rate;
    tax.isIncluded = isIncluded;
    return tax;
}

SqlColumns SalesTaxEntity::toColumns() const
{
    SqlColumns columns{{u"rate"_s, rate}, {u"isIncluded"_s, isIncluded}, {u"posProfile"_s, posProfile}};
    appendLocalizedColumns(columns);
    return columns;
}

SalesTaxEntity SalesTaxEntity::fromRow(const SqlRow &row)
{
    SalesTaxEntity entity;
    entity.rate = row.real(u"rate"_s);
    entity.isIncluded = row.boolean(u"isIncluded"_s);
    entity.posProfile = row.text(u"posProfile"_s);
    entity.readLocalizedColumns(row);
    return entity;
}
