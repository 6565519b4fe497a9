#include "decimal_text.h"

#include "api/models/money.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace DecimalText
{
QString westernDigits(const QString &text)
{
    QString western = text;
    for (QChar &c : western) {
        const char16_t code = c.unicode();
        if (code >= u'\u0660' && code <= u'\u0669') {
            // The offset from the block's zero is the digit: U+0663 lies 3 above U+0660 and
            // becomes '3'.
            c = QChar(u'0' + (code - u'\u0660'));
        } else if (code >= u'\u06F0' && code <= u'\u06F9') {
            c = QChar(u'0' + (code - u'\u06F0'));
        } else if (code == u'\u066B') {
            c = u'.';
        }
    }
    return western;
}

bool isTypable(const QString &text, bool allowNegative)
{
    static const QRegularExpression unsigned_(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    static const QRegularExpression signed_(QStringLiteral("^-?[0-9]*\\.?[0-9]*$"));
    return (allowNegative ? signed_ : unsigned_).match(westernDigits(text)).hasMatch();
}

std::optional<double> parse(const QString &text)
{
    const QString western = westernDigits(text);
    // The pattern also accepts the empty text and a lone point, which hold no number. Negatives
    // stay off here, so "-5" gives none.
    if (!isTypable(western) || western.isEmpty() || western == QLatin1String(".")) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = western.toDouble(&ok);
    // A long enough run of digits overflows a double and must not pass as infinity.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString plain(double value)
{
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
