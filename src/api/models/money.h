#pragma once

#include <QString>

/**
 * @class Money
 * An amount kept at two decimals: made from a double with Money::of (or `m`) and by every operator, it
 * is rounded by Money::round. The plain constructor keeps its argument (used with 0).
 */
class Money
{
public:
    constexpr Money() = default;
    constexpr explicit Money(double value)
        : m_value(value)
    {
    }

    /// The amount rounded by Money::round.
    [[nodiscard]] static Money of(double value) { return Money(round(value)); }

    [[nodiscard]] constexpr double value() const { return m_value; }

    [[nodiscard]] Money operator+(const Money &other) const { return of(m_value + other.m_value); }
    [[nodiscard]] Money operator-(const Money &other) const { return of(m_value - other.m_value); }
    [[nodiscard]] Money operator*(double factor) const { return of(m_value * factor); }
    /// False when either value is not a number.
    [[nodiscard]] bool operator<=(const Money &other) const { return m_value <= other.m_value; }
    [[nodiscard]] bool operator==(const Money &other) const { return m_value == other.m_value; }

    /// The shortest text that reads back as the same double; whole numbers keep one zero (12.0).
    [[nodiscard]] QString toString() const;

    /// Rounds the double's exact stored value to hundredths, halves away from zero, through its
    /// two-decimal text: 0.125 → 0.13, 2.675 (stored as 2.67499…) → 2.67. Not-a-number and infinities
    /// stay as they are.
    [[nodiscard]] static double round(double value);

    /// The largest amount or quantity, either side of zero, that any field of the till takes: a
    /// billion less a cent. Far beyond any sale, and far within the figures whose cents add up exactly.
    static constexpr double Ceiling = 999'999'999.99;
    /// Beyond the ceiling on either side (an infinity too; not-a-number is not).
    [[nodiscard]] static bool aboveCeiling(double value) { return value > Ceiling || value < -Ceiling; }
    /// Why a field refuses a value above the ceiling, naming the ceiling, in the selected language.
    [[nodiscard]] static QString ceilingMessage();
    /// Why a field of counts (invoices, boxes) refuses a count above the ceiling, naming the largest whole
    /// count within it.
    [[nodiscard]] static QString countCeilingMessage();

private:
    double m_value = 0;
};

/// `value.m` of the amount rules: a Money of the rounded value.
[[nodiscard]] inline Money m(double value)
{
    return Money::of(value);
}

/**
 * @namespace Cents
 * Amounts as whole cents, so that sums and comparisons are exact: an amount becomes cents once (rounded
 * by the cart's rule), and only cents are added and compared.
 */
namespace Cents
{
/// The amount rounded to the cent, as a count of cents; not-a-number and infinities count as 0.
[[nodiscard]] qint64 of(double amount);
/// The cents as an amount.
[[nodiscard]] double toAmount(qint64 cents);
/// Two decimals, a minus sign only below zero: never "-0.00".
[[nodiscard]] QString text(qint64 cents);
} // namespace Cents

/**
 * @class DoubleExtensionHelper
 * Rounding and text of plain amounts.
 */
class DoubleExtensionHelper
{
public:
    /// The value times 100 (in floating point), rounded to a whole number with halves away from zero,
    /// divided by 100: 1.255 → 1.25, 4.35 → 4.35. Throws std::domain_error for NaN and infinities.
    [[nodiscard]] static double toPrecision(double value);
    /// Exactly two decimals from the exact stored value, halves away from zero; tiny negative values
    /// keep their sign ("-0.00").
    [[nodiscard]] static QString asFixed(double value);
};
