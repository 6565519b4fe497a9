#pragma once

#include "../entities/template_entity.h"
#include "../pos_dao.h"

/// Variant templates with their attributes and the attributes' allowed values.
class TemplateDAO : public POSDao
{
public:
    using POSDao::POSDao;

    /// The enabled templates.
    std::vector<TemplateEntity> getAllTemplates();
    std::optional<TemplateEntity> getTemplateById(const QString &id);
    void insertTemplate(const TemplateEntity &row) { insert(row, ConflictStrategy::Replace); }
    void updateTemplate(const TemplateEntity &row) { update(row); }

    std::vector<TemplateAttributeEntity> getAttributesForTemplate(const QString &templateId);
    std::optional<TemplateAttributeEntity> getAttribute(const QString &attribute, const QString &templateId);
    std::vector<TemplateAttributeValueEntity> getValuesForAttributes(const std::vector<qint64> &attributeIds);
    std::optional<TemplateAttributeValueEntity> getValue(qint64 attributeId, const QString &value);
    /// Deletes the attribute's values that are not kept; an empty list deletes them all.
    void deleteAttributeValuesNotIn(qint64 attributeId, const QStringList &kept);

    /// Finds the attribute by name and template, inserts or updates it, and sets the row's id.
    void insertOrUpdateAttribute(TemplateAttributeEntity &row);
    /// Finds the value by attribute and text, inserts or updates it, and sets the row's id.
    void insertOrUpdateValue(TemplateAttributeValueEntity &row);
};
