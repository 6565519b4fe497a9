#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include "pos_v3/domain_models/pos_item.h"

#include <QString>

#include <array>
#include <optional>

/**
 * @class POSItemEntity
 * One item of the catalogue, keyed by its code. `maxAllowedQuantityForSales` keeps the item's maximum
 * quantity per transaction; `attributes` and `parentItemCode` are not filled by any save.
 */
struct POSItemEntity {
    static constexpr const char *Table = "POSItemEntity";
    static constexpr std::array PrimaryKey{"itemCode"};
    static constexpr std::array NaturalKey{"itemCode"};

    QString itemCode;
    QString itemTitle;
    bool disabled = false;
    QString itemGroupId;
    bool isBatchRequired = false;
    bool isSerialRequired = false;
    std::optional<QString> attributes;
    std::optional<QString> parentItemCode;
    std::optional<double> maxAllowedQuantityForSales;
    double maxAllowedDiscountPercent = 0;
    double quantity = 0;
    QString defaultUOM;
    QString description;
    std::optional<QString> imageUrl;
    std::optional<QString> variantOf;
    QString companyPartsMovementCode;
    QString companyGrossProfitCode;
    double companyCostMarkupPercentage = 0;
    QString warehousePartsMovementCode;
    QString warehouseGrossProfitCode;
    double warehouseCostMarkupPercentage = 0;
    std::optional<QString> brand;
    double minimumSellingRate = 0;

    [[nodiscard]] QStringList naturalKey() const { return {itemCode}; }
    [[nodiscard]] SqlColumns toColumns() const;
    static POSItemEntity fromRow(const SqlRow &row);
    static POSItemEntity fromDomainModel(const POSItem &item);

    /// The item with everything but its children, its price, its batches (read on their own) and its
    /// drug data, which the caller fills in.
    [[nodiscard]] POSItem toDomainModel() const;

    bool operator==(const POSItemEntity &) const = default;
};
