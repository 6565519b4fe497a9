#pragma once

#include <QString>

/// A receipt amount: DoubleExtensionHelper::asFixed, except that a zero is always "0.00" (a return
/// multiplies every amount by -1, and a receipt must not show "-0.00").
[[nodiscard]] QString amountText(double value);
