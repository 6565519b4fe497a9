/*
 * Turns server items and item templates into domain records. The plain values are copied in one
 * initializer, then the lists are appended entry by entry through the converters of the nested
 * types, and the optional coding is applied last, on the filled item.
 */
#include "item_models.h"

POSItem ItemOut::toDomainModel() const
{
    // The initializers must stay in the declaration order of POSItem, as C++20 demands; taxes,
    // uoms, batches and attributes are left out because the loops below fill them.
    POSItem item{
        .id = id,
        .title = title,
        .disabled = disabled,
        .itemGroup = itemGroup,
        .priceListRate = priceListRate,
        .imageUrl = imageUrl ? std::optional(imageUrl->toString()) : std::nullopt,
        .maxAllowedDiscountPercent = maxAllowedDiscountPercent,
        .barcodes = barcodes,
        .defaultUOM = uom,
        .maxAllowedQtyPerTransaction = maxAllowedQtyPerTransaction,
        .alternatives = alternatives,
        .equivalents = equivalents,
        .quantity = quantity,
        .isBatchRequired = hasBatchNumber,
        .isSerialRequired = hasSerialNumber,
        .drugInfo = drugInfo ? std::optional(drugInfo->toDomainModel()) : std::nullopt,
        .description = description,
        .variantOf = variantOf,
        .brand = brand,
        .minimumSellingRate = minimumSellingRate,
    };
    for (const auto &tax : taxes) {
        item.taxes.append(tax.toDomainModel(id));
    }
    for (const auto &unit : uoms) {
        item.uoms.append(unit.toDomainModel(id));
    }
    // The member is reached through -> below, so it needs a list first; an item without batches
    // gets an empty list, not an unset one.
    item.batches = QList<POSBatch>();
    for (const auto &batch : batches) {
        item.batches->append(batch.toDomain());
    }
    for (const auto &attribute : itemAttributes) {
        item.attributes.append({attribute.attribute, attribute.attributeValue});
    }
    if (coding && coding->company) {
        item.updateItemCompanyCoding(coding->company->grossProfitCode, coding->company->partsMovementCode,
                                     coding->company->costMarkupPercentage);
    }
    if (coding && coding->warehouse) {
        item.updateItemWarehouseCoding(coding->warehouse->grossProfitCode, coding->warehouse->partsMovementCode,
                                       coding->warehouse->costMarkupPercentage);
    }
    return item;
}

ItemTemplate TemplateOut::toDomainModel() const
{
    ItemTemplate result{id, title, {}};
    for (const auto &attribute : attributes) {
        result.attributes.append(attribute.toDomainModel());
    }
    return result;
}
