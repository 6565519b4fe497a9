#include "pos_item_entity.h"

using namespace Qt::StringLiterals;

// Writes every field of the row, including attributes and parentItemCode, which fromDomainModel
// leaves absent.
SqlColumns POSItemEntity::toColumns() const
{
    return {
        {u"itemCode"_s, itemCode},
        {u"itemTitle"_s, itemTitle},
        {u"disabled"_s, disabled},
        {u"itemGroupId"_s, itemGroupId},
        {u"isBatchRequired"_s, isBatchRequired},
        {u"isSerialRequired"_s, isSerialRequired},
        {u"attributes"_s, attributes},
        {u"parentItemCode"_s, parentItemCode},
        {u"maxAllowedQuantityForSales"_s, maxAllowedQuantityForSales},
        {u"maxAllowedDiscountPercent"_s, maxAllowedDiscountPercent},
        {u"quantity"_s, quantity},
        {u"defaultUOM"_s, defaultUOM},
        {u"description"_s, description},
        {u"imageUrl"_s, imageUrl},
        {u"variantOf"_s, variantOf},
        {u"companyPartsMovementCode"_s, companyPartsMovementCode},
        {u"companyGrossProfitCode"_s, companyGrossProfitCode},
        {u"companyCostMarkupPercentage"_s, companyCostMarkupPercentage},
        {u"warehousePartsMovementCode"_s, warehousePartsMovementCode},
        {u"warehouseGrossProfitCode"_s, warehouseGrossProfitCode},
        {u"warehouseCostMarkupPercentage"_s, warehouseCostMarkupPercentage},
        {u"brand"_s, brand},
        {u"minimumSellingRate"_s, minimumSellingRate},
    };
}

// The read call has to fit the type of the field. The optional calls go with fields that may be
// absent, such as maxAllowedQuantityForSales, where no value and 0 are different things.
POSItemEntity POSItemEntity::fromRow(const SqlRow &row)
{
    // Designated initializers must follow the order in which the struct declares its fields, so
    // moving a field in the header means moving it here and in fromDomainModel.
    return {
        .itemCode = row.text(u"itemCode"_s),
        .itemTitle = row.text(u"itemTitle"_s),
        .disabled = row.boolean(u"disabled"_s),
        .itemGroupId = row.text(u"itemGroupId"_s),
        .isBatchRequired = row.boolean(u"isBatchRequired"_s),
        .isSerialRequired = row.boolean(u"isSerialRequired"_s),
        .attributes = row.optionalText(u"attributes"_s),
        .parentItemCode = row.optionalText(u"parentItemCode"_s),
        .maxAllowedQuantityForSales = row.optionalReal(u"maxAllowedQuantityForSales"_s),
        .maxAllowedDiscountPercent = row.real(u"maxAllowedDiscountPercent"_s),
        .quantity = row.real(u"quantity"_s),
        .defaultUOM = row.text(u"defaultUOM"_s),
        .description = row.text(u"description"_s),
        .imageUrl = row.optionalText(u"imageUrl"_s),
        .variantOf = row.optionalText(u"variantOf"_s),
        .companyPartsMovementCode = row.text(u"companyPartsMovementCode"_s),
        .companyGrossProfitCode = row.text(u"companyGrossProfitCode"_s),
        .companyCostMarkupPercentage = row.real(u"companyCostMarkupPercentage"_s),
        .warehousePartsMovementCode = row.text(u"warehousePartsMovementCode"_s),
        .warehouseGrossProfitCode = row.text(u"warehouseGrossProfitCode"_s),
        .warehouseCostMarkupPercentage = row.real(u"warehouseCostMarkupPercentage"_s),
        .brand = row.optionalText(u"brand"_s),
        .minimumSellingRate = row.real(u"minimumSellingRate"_s),
    };
}

POSItemEntity POSItemEntity::fromDomainModel(const POSItem &item)
{
    return {
        .itemCode = item.id,
        .itemTitle = item.title,
        .disabled = item.disabled,
        .itemGroupId = item.itemGroup.id,
        .isBatchRequired = item.isBatchRequired,
        .isSerialRequired = item.isSerialRequired,
        .attributes = std::nullopt,
        .parentItemCode = std::nullopt,
        .maxAllowedQuantityForSales = item.maxAllowedQtyPerTransaction,
        .maxAllowedDiscountPercent = item.maxAllowedDiscountPercent,
        .quantity = item.quantity,
        .defaultUOM = item.defaultUOM,
        .description = item.description,
        .imageUrl = item.imageUrl,
        .variantOf = item.variantOf,
        .companyPartsMovementCode = item.companyPartsMovementCode,
        .companyGrossProfitCode = item.companyGrossProfitCode,
        .companyCostMarkupPercentage = item.companyCostMarkupPercentage,
        .warehousePartsMovementCode = item.warehousePartsMovementCode,
        .warehouseGrossProfitCode = item.warehouseGrossProfitCode,
        .warehouseCostMarkupPercentage = item.warehouseCostMarkupPercentage,
        .brand = item.brand,
        .minimumSellingRate = item.minimumSellingRate,
    };
}

POSItem POSItemEntity::toDomainModel() const
{
    // Starts from a default item, so whatever is not set below keeps the defaults of POSItem until
    // the caller fills it in.
    POSItem item;
    item.id = itemCode;
    item.title = itemTitle;
    item.disabled = disabled;
    // The row has no group title, so the id stands in for it: itemGroupId "G12" gives a group with
    // both id and title "G12". A caller that shows the title has to look it up.
    item.itemGroup = {itemGroupId, itemGroupId};
    item.imageUrl = imageUrl;
    item.maxAllowedDiscountPercent = maxAllowedDiscountPercent;
    item.defaultUOM = defaultUOM;
    // The same limit under two names. An absent limit stays absent and does not become 0.
    item.maxAllowedQtyPerTransaction = maxAllowedQuantityForSales;
    item.quantity = quantity;
    item.isBatchRequired = isBatchRequired;
    item.isSerialRequired = isSerialRequired;
    item.description = description;
    item.variantOf = variantOf;
    item.companyPartsMovementCode = companyPartsMovementCode;
    item.companyGrossProfitCode = companyGrossProfitCode;
    item.companyCostMarkupPercentage = companyCostMarkupPercentage;
    item.warehousePartsMovementCode = warehousePartsMovementCode;
    item.warehouseGrossProfitCode = warehouseGrossProfitCode;
    item.warehouseCostMarkupPercentage = warehouseCostMarkupPercentage;
    item.brand = brand;
    item.minimumSellingRate = minimumSellingRate;
    return item;
}
