#pragma once

#include <QString>

/// An amount as a text with exactly two decimals, rounded half away from zero on the number's shortest
/// decimal form (2.675 → "2.68", -0.125 → "-0.13"); a zero is always "0.00", never "-0.00".
[[nodiscard]] QString amountText(double value);
