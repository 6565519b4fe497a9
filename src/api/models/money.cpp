#include "money.h"

#include "app/core/app_localizations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
// The two-decimal text of the exact stored value with halves away from zero. printf prints the
// exact decimal expansion but breaks ties to even, so the rounding digit is decided here: the third
// decimal of the exact expansion is 5 or more exactly when the value is at or above the half.
QByteArray twoDecimalText(double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.90f", std::fabs(value));
    QByteArray digits(buffer);
    const qsizetype point = digits.indexOf('.');
    const bool roundUp = digits.at(point + 3) >= '5';
    QByteArray kept = digits.left(point) + digits.mid(point + 1, 2);
    if (roundUp) {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept[i] == '9') {
            kept[i] = '0';
            --i;
        }
        if (i < 0) {
            kept.prepend('1');
        } else {
            kept[i] = static_cast<char>(kept[i] + 1);
        }
    }
    QByteArray text = kept.left(kept.size() - 2) + '.' + kept.right(2);
    if (std::signbit(value)) {
        text.prepend('-');
    }
    return text;
}
} // namespace

double Money::round(double value)
{
    if (!std::isfinite(value)) {
        return value;
    }
    return twoDecimalText(value).toDouble();
}

QString Money::ceilingMessage()
{
    return localizedFormat(u"amount_above_ceiling_format"_s, {DoubleExtensionHelper::asFixed(Ceiling)});
}

QString Money::countCeilingMessage()
{
    return localizedFormat(u"count_above_ceiling_format"_s, {QString::number(std::floor(Ceiling), 'f', 0)});
}

QString Money::toString() const
{
    QString text = QString::number(m_value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(m_value) && !text.contains(u'.') && !text.contains(u'e')) {
        text += ".0"_L1;
    }
    return text;
}

double DoubleExtensionHelper::toPrecision(double value)
{
    if (!std::isfinite(value)) {
        throw std::domain_error("cannot round a value that is not a finite number");
    }
    return std::round(value * 100) / 100;
}

QString DoubleExtensionHelper::asFixed(double value)
{
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    return QString::fromLatin1(twoDecimalText(value));
}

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
} // namespace Cents
