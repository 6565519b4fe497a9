#pragma once

#include "api/models/localized_object.h"
#include "api/models/titled_item.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

/// One unit an item may be sold in; the rate in this unit is the stock-unit rate divided by the factor.
struct ItemUnitOfMeasurement {
    QString itemCode;
    QString unitOfMeasurement;
    double conversionFactor = 1;

    bool operator==(const ItemUnitOfMeasurement &) const = default;
};

/// The item's own rate (percent) for one of the profile's sales taxes.
struct ItemTax {
    QString id;
    double rate = 0;
    QString itemCode;

    bool operator==(const ItemTax &) const = default;
};

/// Pharmaceutical data of an item.
struct ItemDrugInfo {
    std::optional<QString> manufacturingType;
    std::optional<QString> manufacturingCompany;
    std::optional<QString> keywords;
    std::optional<QString> warnings;
    std::optional<QString> notes;
    bool fastMovingItem = false;
    bool refrigeratorClass = false;
    bool shortageItem = false;
    std::optional<QString> genericName;
    std::optional<QString> company1;
    std::optional<QString> country1;
    std::optional<QString> company2;
    std::optional<QString> country2;
    std::optional<QString> drugRegistrationNumber;
    double storageTemperature = 0;
    std::optional<QString> activeIngredientsCsv;
    std::optional<QString> contractingClassification;
    std::optional<QString> contractingBlockClassification;
    std::optional<QString> narcoticDrugsClassification;
    QStringList activeIngredients;
    std::optional<QString> arabicName;
    std::optional<QString> drugRegistrationYear;
    std::optional<QString> shapeType;

    bool operator==(const ItemDrugInfo &) const = default;
};

/// A batch of an item with its stock quantity; dates stay as the server sent them.
struct POSBatch {
    QString batchId;
    std::optional<QString> productionDate;
    std::optional<QString> expiryDate;
    double qty = 0;

    bool operator==(const POSBatch &) const = default;
};

/// A serial number of an item: "Active" may be sold, "Delivered" was sold.
struct POSSerial {
    static constexpr auto Active = "Active";
    static constexpr auto Delivered = "Delivered";

    QString serialNumber;
    QString itemCode;
    std::optional<QString> batchNumber;
    QString status;

    bool operator==(const POSSerial &) const = default;
};

/// A price of an item in one price list, optionally for one batch or unit.
struct ItemPrice {
    QString id;
    QString itemCode;
    std::optional<QString> batchNumber;
    std::optional<QString> unitOfMeasurement;
    QString currency;
    double rate = 0;
    QString priceList;

    bool operator==(const ItemPrice &) const = default;
};

/// An attribute of an item template with the values it may take; `id` is the stored row's id.
struct ItemTemplateAttribute {
    std::optional<qint64> id;
    QString attribute;
    QStringList values;

    bool operator==(const ItemTemplateAttribute &) const = default;
};

/// An item template, the parent of variants.
struct ItemTemplate {
    QString id;
    QString title;
    QList<ItemTemplateAttribute> attributes;

    bool operator==(const ItemTemplate &) const = default;
};

/// The value a variant item has for one attribute of its template.
struct ItemAttributes {
    QString attribute;
    QString attributeValue;

    bool operator==(const ItemAttributes &) const = default;
};

/// One entry of the active-ingredient lookup list (its amount is 0).
using ActiveIngredient = LocalizedObject;

/**
 * @class POSItem
 * An item as the sales core stores and sells it (`id` = item code, `title` = item name). Fields without
 * a default are given by whoever makes the item; the stock refresh is the only in-place change.
 */
struct POSItem {
    QString id;
    QString title;
    bool disabled = false;
    /// Rebuilt from stored rows it carries the group id as both id and title.
    TitledItem itemGroup;
    /// The price in the profile's price list; none when the item has no price.
    std::optional<double> priceListRate;
    std::optional<QString> imageUrl;
    /// With 0 the minimum selling rate is the limit instead.
    double maxAllowedDiscountPercent = 0;
    QStringList barcodes;
    QList<ItemTax> taxes;
    QList<ItemUnitOfMeasurement> uoms;
    std::optional<QList<POSBatch>> batches;
    /// The stock unit.
    QString defaultUOM;
    /// None means no limit.
    std::optional<double> maxAllowedQtyPerTransaction;
    QStringList alternatives;
    QStringList equivalents;
    /// The available stock quantity.
    double quantity = 0;
    bool isBatchRequired = false;
    bool isSerialRequired = false;
    std::optional<ItemDrugInfo> drugInfo;
    QString description;
    std::optional<QString> variantOf;
    QList<ItemAttributes> attributes;
    QString companyPartsMovementCode;
    QString companyGrossProfitCode;
    double companyCostMarkupPercentage = 0;
    QString warehousePartsMovementCode;
    QString warehouseGrossProfitCode;
    double warehouseCostMarkupPercentage = 0;
    std::optional<QString> brand;
    double minimumSellingRate = 0;
    /// The server reported that an offer applies to the item.
    bool applicableForOffer = false;

    [[nodiscard]] TitledItem toTitledItem() const { return {id, title}; }

    /// 0 without a price, else the rate rounded to two decimals through its two-decimal text.
    [[nodiscard]] double price() const;
    /// The translation of "NA" without a price, else the rate with exactly two decimals.
    [[nodiscard]] QString displayPrice() const;
    /// As displayPrice, with a blank and the currency after a price.
    [[nodiscard]] QString displayPriceWithCurrency(const QString &currency) const;
    /// The lowest rate the percent allows (price − price × percent / 100); with 0 the minimum selling rate.
    [[nodiscard]] double computeMaxDiscount(double maxDiscountPercent) const;
    /// The highest line discount value: percent × price list rate / 100, unrounded; 0 without a price.
    [[nodiscard]] double maxAllowedDiscountValue() const;

    void updateQuickInfo(bool applicableForOffer, double quantity);
    void updateItemCompanyCoding(const QString &grossProfitCode, const QString &partsMovementCode, double markupPercent);
    void updateItemWarehouseCoding(const QString &grossProfitCode, const QString &partsMovementCode, double markupPercent);

    bool operator==(const POSItem &) const = default;
};

/// One hit of an item search; `matchedFields` names the batch or serial the search text matched.
struct SearchItemResult {
    POSItem item;
    std::optional<QMap<QString, QString>> matchedFields;

    bool operator==(const SearchItemResult &) const = default;
};

/// One condition of an item search: a column of the item search view and the searched text.
struct Filter {
    QString field;
    QString text;

    bool operator==(const Filter &) const = default;
};
