#pragma once

#include "../entities/pos_drug_item_active_ingredient_entity.h"
#include "natural_key_dao.h"

/// The active ingredients of drug items (read only through the item search view).
class POSDrugItemActiveIngredientDAO : public NaturalKeyDAO<POSDrugItemActiveIngredientEntity>
{
public:
    using NaturalKeyDAO::NaturalKeyDAO;
};
