#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

class TemplateLambdaContext;
class TemplateValue;

/// The entries of a template map in the order they were written; a key appears once.
using TemplateMap = std::vector<std::pair<QString, TemplateValue>>;
using TemplateList = std::vector<TemplateValue>;
/// A lambda section: called with the section's context, its text is written unescaped.
using TemplateLambda = std::function<QString(TemplateLambdaContext &)>;

/**
 * @class TemplateError
 * A template that cannot be parsed, or a section that cannot be rendered. Ends the rendering.
 */
class TemplateError : public std::runtime_error
{
public:
    explicit TemplateError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

/**
 * @class TemplateValue
 * A value of the template data: none, a boolean, a number, a text, a list, a map or a lambda section.
 * Numbers stay numbers so that the JSON section can write them as such.
 */
class TemplateValue
{
public:
    using Storage = std::variant<std::monostate, bool, double, QString, TemplateList, TemplateMap, TemplateLambda>;

    TemplateValue() = default;
    TemplateValue(bool value) : m_value(value) {}
    TemplateValue(double value) : m_value(value) {}
    TemplateValue(int value) : m_value(static_cast<double>(value)) {}
    TemplateValue(QString value) : m_value(std::move(value)) {}
    TemplateValue(TemplateList value) : m_value(std::move(value)) {}
    TemplateValue(TemplateMap value) : m_value(std::move(value)) {}
    TemplateValue(TemplateLambda value) : m_value(std::move(value)) {}
    /// A character pointer would silently become a boolean.
    TemplateValue(const char *) = delete;

    /// A text, or none when the optional is empty.
    template<typename T>
    static TemplateValue optional(const std::optional<T> &value)
    {
        return value ? TemplateValue(*value) : TemplateValue();
    }

    [[nodiscard]] const Storage &storage() const { return m_value; }
    [[nodiscard]] bool isNone() const { return std::holds_alternative<std::monostate>(m_value); }
    [[nodiscard]] const bool *boolean() const { return std::get_if<bool>(&m_value); }
    [[nodiscard]] const double *number() const { return std::get_if<double>(&m_value); }
    [[nodiscard]] const QString *text() const { return std::get_if<QString>(&m_value); }
    [[nodiscard]] const TemplateList *list() const { return std::get_if<TemplateList>(&m_value); }
    [[nodiscard]] TemplateList *list() { return std::get_if<TemplateList>(&m_value); }
    [[nodiscard]] const TemplateMap *map() const { return std::get_if<TemplateMap>(&m_value); }
    [[nodiscard]] TemplateMap *map() { return std::get_if<TemplateMap>(&m_value); }
    [[nodiscard]] const TemplateLambda *lambda() const { return std::get_if<TemplateLambda>(&m_value); }

private:
    Storage m_value;
};

/// The entry of a key, or nullptr.
[[nodiscard]] const TemplateValue *findEntry(const TemplateMap &map, const QString &key);
/// Replaces the entry of a key, or appends it.
void setEntry(TemplateMap &map, const QString &key, TemplateValue value);

/// How many values a copy of the value holds: 1, plus those of its elements or entries.
[[nodiscard]] qsizetype valueWeight(const TemplateValue &value);

/// A number in its shortest exact form, whole numbers with ".0" (1.0, 2.5, -3.0, 12.35).
[[nodiscard]] QString numberText(double value);
/// The text a variable writes: none is empty, booleans are true and false, numbers as numberText,
/// lists and maps bracketed with ", " between their elements.
[[nodiscard]] QString valueText(const TemplateValue &value);
