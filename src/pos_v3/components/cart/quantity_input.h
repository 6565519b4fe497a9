#pragma once

#include <QString>

#include <optional>

/**
 * @namespace QuantityInput
 * The minus and plus buttons and the check of the quantity fields of the line editors. A text that does
 * not read as a number counts as no quantity: plus then gives 1, minus 0 (a returned line: 1).
 */
namespace QuantityInput
{
/// A sale line's plus: one more, written in plain decimal form.
[[nodiscard]] QString increased(const QString &text);
/// A sale line's minus: one less, never below 0.
[[nodiscard]] QString decreased(const QString &text);
/// A returned line's plus, kept between 0 and the maximum.
[[nodiscard]] QString increasedReturned(const QString &text, double maximum);
/// A returned line's minus never takes the quantity below 1 nor raises a smaller one; kept within 0 and
/// the maximum.
[[nodiscard]] QString decreasedReturned(const QString &text, double maximum);
/// The message under a returned line's quantity ("qty_required", "invalid_entered_qty", the ceiling's, or
/// "invalid_entered_qty_message" with the maximum), or none when 0 < quantity ≤ maximum.
[[nodiscard]] std::optional<QString> returnedQuantityError(const QString &text, double maximum);
/// The message under a sale line's quantity ("qty_required", "invalid_entered_qty" for what is not a
/// number of at least 0, or the ceiling's beyond it), or none; 0 takes the line out of the cart, as the
/// minus button's 0 does.
[[nodiscard]] std::optional<QString> quantityError(const QString &text);
} // namespace QuantityInput
