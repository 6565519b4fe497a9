/*
 * Maps variant templates, their attributes and the allowed values of those to three kinds of rows.
 * They form a chain: a value names its attribute by number, and an attribute names its template by
 * text id. An attribute gets its number only when stored, so saving runs from template to
 * attribute to value.
 */
#pragma once

#include "../sql_row.h"
#include "../sql_value.h"

#include "pos_v3/domain_models/pos_item.h"

#include <array>
#include <optional>

/// A variant template; every saved template is enabled.
struct TemplateEntity {
    static constexpr const char *Table = "TemplateEntity";
    static constexpr std::array PrimaryKey{"id"};

    QString id;
    QString title;
    bool disabled = false;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("disabled"), disabled}};
    }

    static TemplateEntity fromRow(const SqlRow &row)
    {
        return {row.text(QStringLiteral("id")), row.text(QStringLiteral("title")),
                row.boolean(QStringLiteral("disabled"))};
    }

    // The flag is fixed to false, so a row loaded as disabled does not keep that state through the
    // domain model.
    static TemplateEntity fromDomainModel(const ItemTemplate &itemTemplate)
    {
        return {itemTemplate.id, itemTemplate.title, false};
    }

    bool operator==(const TemplateEntity &) const = default;
};

/// An attribute of a template; `id` is empty until the row is stored.
struct TemplateAttributeEntity {
    static constexpr const char *Table = "TemplateAttributeEntity";
    static constexpr std::array PrimaryKey{"id"};

    std::optional<qint64> id;
    QString templateId;
    QString attribute;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("templateId"), templateId},
                {QStringLiteral("attribute"), attribute}};
    }

    // The id is read as a plain integer, since a stored row has one; the optional is therefore set
    // on every loaded attribute.
    static TemplateAttributeEntity fromRow(const SqlRow &row)
    {
        return {row.integer(QStringLiteral("id")), row.text(QStringLiteral("templateId")),
                row.text(QStringLiteral("attribute"))};
    }

    bool operator==(const TemplateAttributeEntity &) const = default;
};

/// One allowed value of a template attribute; `id` is empty until the row is stored.
struct TemplateAttributeValueEntity {
    static constexpr const char *Table = "TemplateAttributeValueEntity";
    static constexpr std::array PrimaryKey{"id"};

    std::optional<qint64> id;
    // Zero is only the starting value; set it to the id of the stored attribute before saving.
    qint64 attributeId = 0;
    QString value;

    [[nodiscard]] SqlColumns toColumns() const
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("attributeId"), attributeId},
                {QStringLiteral("value"), value}};
    }

    // As with attributes, a loaded value has its id set, so it does not compare equal to the same
    // value built without one.
    static TemplateAttributeValueEntity fromRow(const SqlRow &row)
    {
        return {row.integer(QStringLiteral("id")), row.integer(QStringLiteral("attributeId")),
                row.text(QStringLiteral("value"))};
    }

    bool operator==(const TemplateAttributeValueEntity &) const = default;
};
