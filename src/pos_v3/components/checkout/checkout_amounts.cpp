/*
 * Reads typed amounts and builds the text and symbol picture of a shown amount, passing each
 * QVariant through one check so that a missing or non-numeric value gives empty text instead of a
 * zero amount.
 */
#include "checkout_amounts.h"

#include "pos/decimal_text.h"
#include "pos_shared/amount_text.h"

using namespace Qt::StringLiterals;

namespace Cents
{
std::optional<double> read(const QString &text)
{
    return DecimalText::parse(text.trimmed());
}
} // namespace Cents

namespace
{
std::optional<double> amountOf(const QVariant &amount)
{
    if (!amount.isValid() || amount.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = amount.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}
} // namespace

QString CurrencyAmount::amountText(const QVariant &amount)
{
    const auto value = amountOf(amount);
    return value ? ::amountText(*value) : QString();
}

QUrl CurrencyAmount::symbol(const QString &currencyCode)
{
    if (currencyCode == "SAR"_L1) {
        return QUrl(u"qrc:/assets/saudi_riyal_symbol.svg"_s);
    }
    return {};
}

QString CurrencyAmount::text(const QVariant &amount, const QString &currencyTitle)
{
    const QString figure = amountText(amount);
    return figure.isEmpty() ? currencyTitle : figure + u' ' + currencyTitle;
}
