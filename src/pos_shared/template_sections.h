#pragma once

#include "template_value.h"

/// One record of the TLV section: the tag text as written and the value's text.
struct TLVProperty {
    QString tag;
    QString value;
};

/**
 * @class TLVBuilder
 * The records of one "tlv" section in the order written, and their bytes: per record one tag byte, one
 * length byte and the value in UTF-8. Fields that do not fit one byte are refused, never cut.
 */
class TLVBuilder
{
public:
    explicit TLVBuilder(TemplateMap data) : m_data(std::move(data)) {}

    [[nodiscard]] const TemplateMap &data() const { return m_data; }
    [[nodiscard]] const std::vector<TLVProperty> &properties() const { return m_properties; }

    void addTag(const QString &tag) { m_properties.push_back({tag, {}}); }
    /// Throws TemplateError when no tag came before.
    void setValue(const QString &value);
    /// Throws TemplateError for a tag that is no integer from 0 to 255 or a value over 255 bytes.
    [[nodiscard]] QByteArray bytes() const;

private:
    TemplateMap m_data;
    std::vector<TLVProperty> m_properties;
};

/// One property of the JSON section: its name as written and its value (none until set).
struct JSONProperty {
    QString name;
    TemplateValue value;
};

/**
 * @class JSONBuilder
 * The properties of one "json" section in the order written, and their JSON text.
 */
class JSONBuilder
{
public:
    explicit JSONBuilder(TemplateMap data) : m_data(std::move(data)) {}

    [[nodiscard]] const TemplateMap &data() const { return m_data; }
    [[nodiscard]] const std::vector<JSONProperty> &properties() const { return m_properties; }

    void addProperty(const QString &name) { m_properties.push_back({name, {}}); }
    /// Throws TemplateError when no property came before.
    void setValue(TemplateValue value);
    /// Sets `field` of row i of the last property's list to the field of row i of `rows`.
    /// Throws TemplateError when no property came before or its value is not a list.
    void addColumn(const TemplateList &rows, const QString &field);
    [[nodiscard]] QString json() const;

private:
    JSONProperty &lastProperty(const char *section);

    TemplateMap m_data;
    std::vector<JSONProperty> m_properties;
};

/// The "tlv" lambda section over a data map: the Base64 text of its records.
[[nodiscard]] TemplateValue buildTLV(TemplateMap data);
/// The "json" lambda section over a data map: the JSON object text of its properties.
[[nodiscard]] TemplateValue buildJSON(TemplateMap data);

/// A value as JSON text; "<", ">" and "&" in strings are written as \u escapes so that the text
/// cannot end a script or start markup when it is placed in a page.
[[nodiscard]] QString jsonText(const TemplateValue &value);
