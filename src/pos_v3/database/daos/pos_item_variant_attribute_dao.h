/*
 * Fetches the variant attribute rows of several items in one call, by passing the item codes to
 * the natural-key base's list lookup.
 */
#pragma once

#include "../entities/pos_item_variant_attribute_entity.h"
#include "natural_key_dao.h"

/// The attribute values of variant items.
class POSItemVariantAttributeDAO : public NaturalKeyDAO<POSItemVariantAttributeEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;

    std::vector<POSItemVariantAttributeEntity> getByItemCodes(const QStringList &itemCodes)
    {
        return listByItemCodes(itemCodes);
    }
};
