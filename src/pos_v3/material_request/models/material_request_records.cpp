/*
 * Copies server answers and cart lines into the module's own records. Lists are converted line by
 * line in their given order, and an empty list gives a record without lines.
 */
#include "material_request_records.h"

#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/material_request/models/material_request_models.h"

MaterialRequestDetailsItem MaterialRequestDetailsItem::fromModel(const MaterialRequestDetailsItemOut &model)
{
    return {model.itemCode, model.qty, model.uom, model.priceListRate, model.stockQty, model.pickingLocation};
}

MaterialRequestDetailsItem MaterialRequestDetailsItem::fromCartLine(const CartLine &line)
{
    // The entered quantity fills both the quantity and its limit: a line of 4 starts at 4 of 4, so
    // canIncrease() is false until the quantity is lowered.
    return {line.id(), line.enteredQuantity(), line.item().defaultUOM, line.priceListRate(), line.enteredQuantity(),
            line.pickingLocation()};
}

MaterialRequestDetails MaterialRequestDetails::fromModel(const MaterialRequestDetailsOut &model)
{
    // Filled by position: the schedule date comes before the transfer status here, unlike in the
    // answer, and swapping these texts would still compile.
    MaterialRequestDetails details{model.id, model.status, model.scheduleDate, model.transferStatus,
                                   model.defaultSourceWarehouse, {}};
    for (const MaterialRequestDetailsItemOut &item : model.items) {
        details.items.append(MaterialRequestDetailsItem::fromModel(item));
    }
    return details;
}

MaterialRequestItem MaterialRequestItem::fromModel(const MaterialRequestItemOut &model)
{
    return {model.itemCode, model.qty, model.uom, model.pickingLocation};
}

ValidateMaterialRequest ValidateMaterialRequest::fromModel(const ValidateMaterialRequestOut &model)
{
    ValidateMaterialRequest validation{model.stockEntryId, {}};
    for (const MaterialRequestItemOut &item : model.items) {
        validation.items.append(MaterialRequestItem::fromModel(item));
    }
    return validation;
}
