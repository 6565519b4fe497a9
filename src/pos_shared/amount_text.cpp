#include "amount_text.h"

#include "api/models/money.h"

using namespace Qt::StringLiterals;

QString amountText(double value)
{
    const QString text = DoubleExtensionHelper::asFixed(value);
    return text == "-0.00"_L1 ? u"0.00"_s : text;
}
