#pragma once

#include <QString>

/// A receipt amount: rounded by the cart's rule (DoubleExtensionHelper::toPrecision) and written with
/// two decimals, so that a printed figure is the one the cart shows; a zero is always "0.00" (a return
/// multiplies every amount by -1, and a receipt must not show "-0.00").
[[nodiscard]] QString amountText(double value);
