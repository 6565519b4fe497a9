#pragma once

#include "../entities/item_equivalent_entity.h"
#include "natural_key_dao.h"

/// Equivalent items, one row per pair (a unique index).
class ItemEquivalentDAO : public NaturalKeyDAO<ItemEquivalentEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    std::vector<ItemEquivalentEntity> getByItemCodes(const QStringList &itemCodes) { return listByItemCodes(itemCodes); }
};
