#pragma once

#include "api/json/json_model.h"
#include "api/models/titled_item.h"
#include "pos_v3/domain_models/pos_item.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

/// The item's own rate for one of the profile's taxes.
struct ItemTaxOut {
    QString id;
    double rate = 0;

    // Takes the item code as an argument because the tax record holds only its own id; the rate
    // passes through unscaled. For item "A1", an id "VAT" with rate 15 becomes {"VAT", 15, "A1"}.
    [[nodiscard]] ItemTax toDomainModel(const QString &itemCode) const { return {id, rate, itemCode}; }
    static auto jsonFields() { return std::tuple{jsonField(u"id", &ItemTaxOut::id), jsonField(u"rate", &ItemTaxOut::rate)}; }
    bool operator==(const ItemTaxOut &) const = default;
};

/// A unit of the item with its conversion factor.
struct ItemUOMOut {
    QString id;
    double conversionFactor = 0;

    // The item code comes first here, unlike in ItemTaxOut, where it comes last. Both leading
    // values are strings, so a swap could go unnoticed. For item "A1" and unit "Box" with factor
    // 12 the result is {"A1", "Box", 12}.
    [[nodiscard]] ItemUnitOfMeasurement toDomainModel(const QString &itemCode) const { return {itemCode, id, conversionFactor}; }
    static auto jsonFields()
    {
        return std::tuple{jsonField(u"id", &ItemUOMOut::id), jsonField(u"conversion_factor", &ItemUOMOut::conversionFactor)};
    }
    bool operator==(const ItemUOMOut &) const = default;
};

/// A batch of the item; dates stay as the server sends them.
struct BatchOut {
    QString batchNo;
    // Either date may be missing on its own; the conversion hands the text over without parsing or
    // checking it.
    std::optional<QString> productionDate;
    std::optional<QString> expiryDate;
    double qty = 0;

    [[nodiscard]] POSBatch toDomain() const { return {batchNo, productionDate, expiryDate, qty}; }
    static auto jsonFields()
    {
        using M = BatchOut;
        return std::tuple{jsonField(u"batch_no", &M::batchNo), jsonField(u"production_date", &M::productionDate),
                          jsonField(u"expiry_date", &M::expiryDate), jsonField(u"qty", &M::qty)};
    }
    bool operator==(const BatchOut &) const = default;
};

/// The variant attribute as the server sends it.
struct ItemAttributesOut {
    QString attribute;
    QString attributeValue;

    static auto jsonFields()
    {
        return std::tuple{jsonField(u"attribute", &ItemAttributesOut::attribute),
                          jsonField(u"attribute_value", &ItemAttributesOut::attributeValue)};
    }
    bool operator==(const ItemAttributesOut &) const = default;
};

/// Parts-movement and gross-profit codes with the cost mark-up of one level.
struct ItemSpecificCategoryOut {
    QString partsMovementCode;
    QString grossProfitCode;
    double costMarkupPercentage = 0;

    static auto jsonFields()
    {
        using M = ItemSpecificCategoryOut;
        return std::tuple{jsonField(u"parts_movement_code", &M::partsMovementCode),
                          jsonField(u"gross_profit_code", &M::grossProfitCode),
                          jsonField(u"cost_markup_percentage", &M::costMarkupPercentage)};
    }
    bool operator==(const ItemSpecificCategoryOut &) const = default;
};

/// Company and warehouse coding of an item.
struct CodingOut {
    // The two levels are independent: the conversion applies each one only if it is set, so an
    // item with just a warehouse coding gets no company update.
    std::optional<ItemSpecificCategoryOut> company;
    std::optional<ItemSpecificCategoryOut> warehouse;

    static auto jsonFields()
    {
        return std::tuple{jsonField(u"company", &CodingOut::company), jsonField(u"warehouse", &CodingOut::warehouse)};
    }
    bool operator==(const CodingOut &) const = default;
};

/// Pharmaceutical data of an item: the domain record with its 23 keys, copied one to one.
struct ItemDrugInfoOut : ItemDrugInfo {
    // Returning *this slices the object down to its ItemDrugInfo base. Nothing is lost while this
    // struct adds no data members of its own; a field declared here instead of in the base would
    // be dropped silently.
    [[nodiscard]] ItemDrugInfo toDomainModel() const { return *this; }
    // The members are inherited, so a new key needs its field in ItemDrugInfo and an entry in this
    // list.
    static auto jsonFields()
    {
        using M = ItemDrugInfoOut;
        return std::tuple{
            jsonField(u"manufacturing_type", &M::manufacturingType),
            jsonField(u"manufacturing_company", &M::manufacturingCompany),
            jsonField(u"keywords", &M::keywords),
            jsonField(u"warnings", &M::warnings),
            jsonField(u"notes", &M::notes),
            jsonField(u"fast_moving_item", &M::fastMovingItem),
            jsonField(u"refrigerator_class", &M::refrigeratorClass),
            jsonField(u"shortage_item", &M::shortageItem),
            jsonField(u"generic_name", &M::genericName),
            jsonField(u"company1", &M::company1),
            jsonField(u"country1", &M::country1),
            jsonField(u"company2", &M::company2),
            jsonField(u"country2", &M::country2),
            jsonField(u"drug_registration_number", &M::drugRegistrationNumber),
            jsonField(u"storage_temperature", &M::storageTemperature),
            jsonField(u"active_ingredients_csv", &M::activeIngredientsCsv),
            jsonField(u"contracting_classification", &M::contractingClassification),
            jsonField(u"contracting_block_classification", &M::contractingBlockClassification),
            jsonField(u"narcotic_drugs_classification", &M::narcoticDrugsClassification),
            jsonField(u"active_ingredients", &M::activeIngredients),
            jsonField(u"arabic_name", &M::arabicName),
            jsonField(u"drug_registration_year", &M::drugRegistrationYear),
            jsonField(u"shape_type", &M::shapeType),
        };
    }
    bool operator==(const ItemDrugInfoOut &) const = default;
};

/// One item of a master-data page or of an item package.
struct ItemOut {
    QString id;
    QString title;
    bool disabled = false;
    double quantity = 0;
    double priceListRate = 0;
    double maxAllowedDiscountPercent = 0;
    TitledItem itemGroup;
    QStringList barcodes;
    QList<ItemTaxOut> taxes;
    QList<BatchOut> batches;
    // An unset image stays unset; a set one becomes text through QUrl::toString(), whose default
    // formatting may differ from the text that was sent.
    std::optional<QUrl> imageUrl;
    QString uom;
    // This flag and hasSerialNumber become isBatchRequired and isSerialRequired in the domain
    // item; they do not depend on whether batches holds entries.
    bool hasBatchNumber = false;
    bool hasSerialNumber = false;
    double maxAllowedQtyPerTransaction = 0;
    QList<ItemUOMOut> uoms;
    QString description;
    std::optional<ItemDrugInfoOut> drugInfo;
    QStringList alternatives;
    QStringList equivalents;
    std::optional<QString> variantOf;
    std::optional<QString> brand;
    double minimumSellingRate = 0;
    QList<ItemAttributesOut> itemAttributes;
    // Has two layers of optionality: coding itself may be unset, and so may either level in it, so
    // both must be tested before a code is read.
    std::optional<CodingOut> coding;

    // Builds a new POSItem and leaves this record unchanged. The item's own id is also written
    // into each tax and unit, so those rows still name their item when handled apart from it.
    [[nodiscard]] POSItem toDomainModel() const;

    static auto jsonFields()
    {
        using M = ItemOut;
        return std::tuple{
            jsonField(u"id", &M::id),
            jsonField(u"title", &M::title),
            jsonField(u"disabled", &M::disabled),
            jsonField(u"quantity", &M::quantity),
            jsonField(u"price_list_rate", &M::priceListRate),
            jsonField(u"max_allowed_discount_percent", &M::maxAllowedDiscountPercent),
            jsonField(u"item_group", &M::itemGroup),
            jsonField(u"barcodes", &M::barcodes),
            jsonField(u"taxes", &M::taxes),
            jsonField(u"batches", &M::batches),
            jsonField(u"image_url", &M::imageUrl),
            jsonField(u"uom", &M::uom),
            jsonField(u"has_batch_number", &M::hasBatchNumber),
            jsonField(u"has_serial_number", &M::hasSerialNumber),
            jsonField(u"max_allowed_qty_per_transaction", &M::maxAllowedQtyPerTransaction),
            jsonField(u"uoms", &M::uoms),
            jsonField(u"description", &M::description),
            jsonField(u"drug_info", &M::drugInfo),
            jsonField(u"alternatives", &M::alternatives),
            jsonField(u"equivalents", &M::equivalents),
            jsonField(u"variant_of", &M::variantOf),
            jsonField(u"brand", &M::brand),
            jsonField(u"minimum_selling_rate", &M::minimumSellingRate),
            jsonField(u"item_attributes", &M::itemAttributes),
            jsonField(u"coding", &M::coding),
        };
    }
    bool operator==(const ItemOut &) const = default;
};

/// One page of items; "package" names a ZIP of item files.
struct MasterItemDataOut {
    std::optional<QString> nextPage;
    qint64 numLeft = 0;
    QList<ItemOut> items;
    // The items and the package are separate fields, and nothing here makes one exclude the other,
    // so a reader has to be ready for either or both.
    std::optional<QUrl> package;

    static auto jsonFields()
    {
        using M = MasterItemDataOut;
        return std::tuple{jsonField(u"next_page", &M::nextPage), jsonField(u"num_left", &M::numLeft),
                          jsonField(u"items", &M::items), jsonField(u"package", &M::package)};
    }
    bool operator==(const MasterItemDataOut &) const = default;
};

/// The values a template's attribute may take.
struct ItemTemplateAttributesOut {
    QString attribute;
    QStringList values;

    // The first domain field is left unset, since this record carries no value for it; attribute
    // and values follow.
    [[nodiscard]] ItemTemplateAttribute toDomainModel() const { return {std::nullopt, attribute, values}; }
    static auto jsonFields()
    {
        return std::tuple{jsonField(u"attribute", &ItemTemplateAttributesOut::attribute),
                          jsonField(u"values", &ItemTemplateAttributesOut::values)};
    }
    bool operator==(const ItemTemplateAttributesOut &) const = default;
};

/// An item template; "disabled" is read but not carried over.
struct TemplateOut {
    QString id;
    QString title;
    bool disabled = false;
    QList<ItemTemplateAttributesOut> attributes;

    [[nodiscard]] ItemTemplate toDomainModel() const;
    static auto jsonFields()
    {
        using M = TemplateOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"title", &M::title),
                          jsonFieldOrDefault(u"disabled", &M::disabled), jsonField(u"attributes", &M::attributes)};
    }
    bool operator==(const TemplateOut &) const = default;
};

/// One page of item templates.
struct MasterTemplatesOut {
    std::optional<QString> nextPage;
    qint64 numLeft = 0;
    QList<TemplateOut> templates;

    static auto jsonFields()
    {
        using M = MasterTemplatesOut;
        return std::tuple{jsonField(u"next_page", &M::nextPage), jsonField(u"num_left", &M::numLeft),
                          jsonField(u"templates", &M::templates)};
    }
    bool operator==(const MasterTemplatesOut &) const = default;
};

/// A price of an item in a price list, optionally for one batch or unit.
struct ItemPriceOut {
    QString id;
    double priceListRate = 0;
    QString itemCode;
    // Batch and unit are independent of each other, so a price may name both, one or neither; the
    // conversion hands them on without filling in a default.
    std::optional<QString> batchNumber;
    QString currency;
    std::optional<QString> uom;
    QString priceList;

    // The domain order differs from the order of the fields here: id, item, batch, unit, currency,
    // rate, list. Several neighbours are strings, so a misplaced one might still compile; check
    // against ItemPrice when either struct changes.
    [[nodiscard]] ItemPrice toDomainModel() const { return {id, itemCode, batchNumber, uom, currency, priceListRate, priceList}; }
    static auto jsonFields()
    {
        using M = ItemPriceOut;
        return std::tuple{jsonField(u"id", &M::id), jsonField(u"price_list_rate", &M::priceListRate),
                          jsonField(u"item_code", &M::itemCode), jsonField(u"batch_number", &M::batchNumber),
                          jsonField(u"currency", &M::currency), jsonField(u"uom", &M::uom),
                          jsonField(u"price_list", &M::priceList)};
    }
    bool operator==(const ItemPriceOut &) const = default;
};

/// One page of item prices.
struct MasterItemPriceOut {
    // Pages of items, templates and prices share the nextPage and numLeft pair, yet are separate
    // types, so a change to paging has to be made in all three.
    std::optional<QString> nextPage;
    qint64 numLeft = 0;
    QList<ItemPriceOut> itemPrices;

    static auto jsonFields()
    {
        using M = MasterItemPriceOut;
        return std::tuple{jsonField(u"next_page", &M::nextPage), jsonField(u"num_left", &M::numLeft),
                          jsonField(u"item_prices", &M::itemPrices)};
    }
    bool operator==(const MasterItemPriceOut &) const = default;
};
