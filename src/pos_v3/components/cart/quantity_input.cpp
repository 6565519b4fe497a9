/*
 * Works out a quantity field's next text when it is stepped up or down, and the message for a text
 * that cannot be taken. Nothing is kept between calls: each function parses the text anew. The
 * variants for returns also hold the result between 0 and the given maximum.
 */
#include "quantity_input.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "pos/decimal_text.h"

#include <algorithm>

namespace QuantityInput
{
namespace
{
double withinReturnable(double quantity, double maximum)
{
    // std::clamp needs an upper bound not below the lower one, so a negative maximum counts as 0.
    return std::clamp(quantity, 0.0, std::max(0.0, maximum));
}
} // namespace

QString increased(const QString &text)
{
    const auto quantity = DecimalText::parse(text);
    return DecimalText::plain(quantity ? *quantity + 1 : 1);
}

QString decreased(const QString &text)
{
    const auto quantity = DecimalText::parse(text);
    // Stops at 0: "0.5" gives "0.0", and so does a text that is not a number.
    return DecimalText::plain(quantity ? std::max(0.0, *quantity - 1) : 0);
}

QString increasedReturned(const QString &text, double maximum)
{
    const auto quantity = DecimalText::parse(text);
    return DecimalText::plain(withinReturnable(quantity ? *quantity + 1 : 1, maximum));
}

QString decreasedReturned(const QString &text, double maximum)
{
    const auto quantity = DecimalText::parse(text);
    double lowered = 1;
    if (quantity) {
        // Steps down only from above 1: "1.5" becomes "0.5", which then stays, so stepping alone
        // does not reach 0.
        lowered = *quantity > 1 ? *quantity - 1 : *quantity;
    }
    return DecimalText::plain(withinReturnable(lowered, maximum));
}

std::optional<QString> returnedQuantityError(const QString &text, double maximum)
{
    if (text.trimmed().isEmpty()) {
        return localized(QStringLiteral("qty_required"));
    }
    // Trimmed because parse() takes no blanks.
    const auto quantity = DecimalText::parse(text.trimmed());
    if (!quantity) {
        return localized(QStringLiteral("invalid_entered_qty"));
    }
    if (Money::aboveCeiling(*quantity)) {
        return Money::ceilingMessage();
    }
    // 0 is an error here, while quantityError() accepts it.
    if (*quantity > maximum || *quantity <= 0) {
        return localizedFormat(QStringLiteral("invalid_entered_qty_message"), {DecimalText::plain(maximum)});
    }
    return std::nullopt;
}

std::optional<QString> quantityError(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        return localized(QStringLiteral("qty_required"));
    }
    const auto quantity = DecimalText::parse(text.trimmed());
    if (!quantity || *quantity < 0) {
        return localized(QStringLiteral("invalid_entered_qty"));
    }
    if (Money::aboveCeiling(*quantity)) {
        return Money::ceilingMessage();
    }
    return std::nullopt;
}
} // namespace QuantityInput
