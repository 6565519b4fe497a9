#include "checkout_amounts.h"

#include "api/models/money.h"
#include "pos/decimal_text.h"
#include "pos_shared/amount_text.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Cents
{
qint64 of(double amount)
{
    if (!std::isfinite(amount)) {
        return 0;
    }
    // Held to the cents a double counts exactly, so no figure, however absurd, leaves the range of
    // qint64 (where llround would answer anything) and a few of them still add up without overflow.
    constexpr double Limit = 9'007'199'254'740'992.0; // 2^53
    return std::llround(std::clamp(DoubleExtensionHelper::toPrecision(amount) * 100, -Limit, Limit));
}

double toAmount(qint64 cents)
{
    return static_cast<double>(cents) / 100;
}

QString text(qint64 cents)
{
    const qint64 whole = std::llabs(cents);
    const QString digits = QString::number(whole / 100) + u'.' + u"%1"_s.arg(int(whole % 100), 2, 10, QChar(u'0'));
    return cents < 0 ? u'-' + digits : digits;
}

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
