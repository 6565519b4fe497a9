#pragma once

#include "../entities/item_alternative_entity.h"
#include "natural_key_dao.h"

/// Alternative items, one row per pair (a unique index).
class ItemAlternativeDAO : public NaturalKeyDAO<ItemAlternativeEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    std::vector<ItemAlternativeEntity> getByItemCodes(const QStringList &itemCodes) { return listByItemCodes(itemCodes); }
};
