#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

/**
 * @class SqlValue
 * One value bound to a statement parameter: NULL, an integer, a floating-point number or a text.
 * Booleans are written as 1 or 0 and absent optionals as NULL, as every stored row expects.
 */
class SqlValue
{
public:
    using Storage = std::variant<std::monostate, qint64, double, QString>;

    SqlValue() = default;
    SqlValue(std::nullopt_t) { }
    SqlValue(bool value)
        : m_value(qint64(value ? 1 : 0))
    {
    }
    SqlValue(int value)
        : m_value(qint64(value))
    {
    }
    SqlValue(qint64 value)
        : m_value(value)
    {
    }
    SqlValue(double value)
        : m_value(value)
    {
    }
    SqlValue(QString value)
        : m_value(std::move(value))
    {
    }
    template<typename T>
    SqlValue(const std::optional<T> &value)
    {
        if (value) {
            *this = SqlValue(*value);
        }
    }

    [[nodiscard]] const Storage &storage() const { return m_value; }
    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }

    bool operator==(const SqlValue &) const = default;

private:
    Storage m_value;
};

/// The values of a statement's numbered parameters, ?1 first.
using SqlParams = std::vector<SqlValue>;

/// A row as column name and value, in the table's column order.
using SqlColumns = std::vector<std::pair<QString, SqlValue>>;
