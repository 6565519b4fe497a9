#pragma once

#include "../entities/item_tax_entity.h"
#include "natural_key_dao.h"

/// The taxes of items, one row per item and tax (a unique index).
class ItemTaxDAO : public NaturalKeyDAO<ItemTaxEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    std::vector<ItemTaxEntity> getByItemCodes(const QStringList &itemCodes) { return listByItemCodes(itemCodes); }
};
