/*
 * Reads and writes a three-level structure: templates, the attributes that point to them by
 * templateId, and the values that point to attributes by attributeId. An attribute has to be saved
 * before its values, because insertOrUpdateAttribute puts into the row the id that the values
 * need. Both insert-or-update methods look the row up by its natural key first and then choose
 * between update and insert.
 */
#include "template_dao.h"

using namespace Qt::StringLiterals;

std::vector<TemplateEntity> TemplateDAO::getAllTemplates()
{
    return connection().queryList<TemplateEntity>(u"SELECT * FROM TemplateEntity WHERE disabled = 0"_s);
}

// Unlike getAllTemplates, this lookup does not filter on disabled, so a disabled template is still
// found by its id.
std::optional<TemplateEntity> TemplateDAO::getTemplateById(const QString &id)
{
    return connection().querySingle<TemplateEntity>(u"SELECT * FROM TemplateEntity WHERE id = ?1"_s, {id});
}

std::vector<TemplateAttributeEntity> TemplateDAO::getAttributesForTemplate(const QString &templateId)
{
    return connection().queryList<TemplateAttributeEntity>(
        u"SELECT * FROM TemplateAttributeEntity WHERE templateId = ?1"_s, {templateId});
}

std::optional<TemplateAttributeEntity> TemplateDAO::getAttribute(const QString &attribute, const QString &templateId)
{
    return connection().querySingle<TemplateAttributeEntity>(
        u"SELECT * FROM TemplateAttributeEntity WHERE attribute = ?1 AND templateId = ?2"_s, {attribute, templateId});
}

// The numbered parameters are empty here; the ids go in as the separate list that fills (?*).
std::vector<TemplateAttributeValueEntity> TemplateDAO::getValuesForAttributes(const std::vector<qint64> &attributeIds)
{
    return connection().queryList<TemplateAttributeValueEntity>(
        u"SELECT * FROM TemplateAttributeValueEntity WHERE attributeId IN (?*)"_s, {},
        SqlParams(attributeIds.begin(), attributeIds.end()));
}

std::optional<TemplateAttributeValueEntity> TemplateDAO::getValue(qint64 attributeId, const QString &value)
{
    return connection().querySingle<TemplateAttributeValueEntity>(
        u"SELECT * FROM TemplateAttributeValueEntity WHERE attributeId = ?1 AND value = ?2"_s, {attributeId, value});
}

// With S, M and L stored and S and M kept, only L is deleted, and other attributes keep their
// values.
void TemplateDAO::deleteAttributeValuesNotIn(qint64 attributeId, const QStringList &kept)
{
    connection().execute(u"DELETE FROM TemplateAttributeValueEntity WHERE attributeId = ?1 and value NOT IN (?*)"_s,
                         {attributeId}, toSqlParams(kept));
}

void TemplateDAO::insertOrUpdateAttribute(TemplateAttributeEntity &row)
{
    if (const auto stored = getAttribute(row.attribute, row.templateId)) {
        // The stored id replaces whatever id the caller's row carried, so values that refer to the
        // attribute by this id still match it.
        row.id = stored->id;
        update(row);
    } else {
        row.id = insert(row, ConflictStrategy::Abort);
    }
}

void TemplateDAO::insertOrUpdateValue(TemplateAttributeValueEntity &row)
{
    if (const auto stored = getValue(row.attributeId, row.value)) {
        row.id = stored->id;
        update(row);
    } else {
        row.id = insert(row, ConflictStrategy::Abort);
    }
}
