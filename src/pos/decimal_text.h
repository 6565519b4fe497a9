#pragma once

#include <QString>

#include <optional>

/**
 * @namespace DecimalText
 * The texts of the POS number fields: what they read and how numbers are written back into them. An
 * Arabic keyboard types Arabic-Indic digits and the Arabic decimal separator "٫"; both read as the digits
 * 0-9 and the point everywhere a number is read.
 */
namespace DecimalText
{
/// The text with Arabic-Indic and Eastern Arabic-Indic digits as 0-9 and "٫" as the point; every other
/// character as it is.
[[nodiscard]] QString westernDigits(const QString &text);
/// Digits with at most one point ("12.5", ".5", "5."), nothing else: no sign, blank, exponent or word, so
/// that no typed text becomes a negative, infinite or not-a-number value. None for any other text, the
/// empty text and a lone point.
[[nodiscard]] std::optional<double> parse(const QString &text);
/// Whether a field of digits and one point (after a minus sign where negatives are allowed) may hold the
/// text while it is typed (the empty text too).
[[nodiscard]] bool isTypable(const QString &text, bool allowNegative = false);
/// The shortest decimal form that reads back as the number, never with an exponent; a whole number keeps
/// one decimal (3 → "3.0", 2.5 → "2.5").
[[nodiscard]] QString plain(double value);
/// Exactly two decimals; a value that rounds to zero is "0.00", never "-0.00".
[[nodiscard]] QString fixed(double value);
} // namespace DecimalText
