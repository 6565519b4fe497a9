/*
 * Rounds an amount, writes it out and drops the sign of a zero.
 */
#include "amount_text.h"

#include "api/models/money.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString amountText(double value)
{
    // Infinity and not-a-number skip the rounding.
    const double rounded = std::isfinite(value) ? DoubleExtensionHelper::toPrecision(value) : value;
    const QString text = DoubleExtensionHelper::asFixed(rounded);
    return text == "-0.00"_L1 ? u"0.00"_s : text;
}
