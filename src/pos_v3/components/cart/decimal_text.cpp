/*
 * Converts between typed text and numbers; parse() reads only what isTypable() lets through, so a
 * sign, an exponent or a group separator gives no number.
 */
#include "decimal_text.h"

#include "api/models/money.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace DecimalText
{
bool isTypable(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d*$"));
    return pattern.match(text).hasMatch();
}

std::optional<double> parse(const QString &text)
{
    if (!isTypable(text) || text.isEmpty() || text == QLatin1String(".")) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A long enough run of digits overflows a double, and then there is no value.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString plain(double value)
{
    // Shortest digits that read back as the same number: 2 gives "2.0", 2.5 stays "2.5".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.')) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString fixed(double value)
{
    const QString text = DoubleExtensionHelper::asFixed(value);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}
} // namespace DecimalText
