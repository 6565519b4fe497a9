/*
 * Stores the attribute values of variant items as one row per item, attribute and value.
 * fromDomain joins an item code with one ItemAttributes entry, toColumns writes the row and
 * fromRow reads it; there is no way back to the domain model in this struct.
 */
#pragma once

#include "pos_db_entity.h"

#include "pos_v3/domain_models/pos_item.h"

#include <array>

/// The value a variant item has for one attribute.
struct POSItemVariantAttributeEntity : POSDbEntity {
    static constexpr const char *Table = "POSItemVariantAttributeEntity";
    static constexpr std::array PrimaryKey{"dbId"};
    static constexpr std::array NaturalKey{"itemCode", "attribute", "attributeValue"};

    QString itemCode;
    QString attribute;
    /// Files of older versions may hold rows without a value; they are never read into an item.
    std::optional<QString> attributeValue;

    // Always yields three parts, as NaturalKey needs. A row without a value gives {"A1", "Size",
    // ""}, the same key as one with an empty value, while toColumns still passes the missing value
    // on as none.
    [[nodiscard]] QStringList naturalKey() const { return {itemCode, attribute, attributeValue.value_or(QString())}; }

    [[nodiscard]] SqlColumns toColumns() const
    {
        SqlColumns columns{{QStringLiteral("itemCode"), itemCode},
                           {QStringLiteral("attribute"), attribute},
                           {QStringLiteral("attributeValue"), attributeValue}};
        appendStoredRowColumns(columns);
        return columns;
    }

    static POSItemVariantAttributeEntity fromRow(const SqlRow &row)
    {
        POSItemVariantAttributeEntity entity;
        entity.itemCode = row.text(QStringLiteral("itemCode"));
        entity.attribute = row.text(QStringLiteral("attribute"));
        entity.attributeValue = row.optionalText(QStringLiteral("attributeValue"));
        entity.readStoredRowColumns(row);
        return entity;
    }

    // The item code comes separately because it is set from its own argument, not from the
    // attribute.
    static POSItemVariantAttributeEntity fromDomain(const QString &itemCode, const ItemAttributes &attribute)
    {
        POSItemVariantAttributeEntity row;
        row.itemCode = itemCode;
        row.attribute = attribute.attribute;
        row.attributeValue = attribute.attributeValue;
        return row;
    }

    bool operator==(const POSItemVariantAttributeEntity &) const = default;
};
