#include "amount_text.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

QString amountText(double value)
{
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    // The shortest decimal form is what a person reads for the number, so ties are decided on it and
    // not on the binary neighbour (2.675 is held as 2.67499999…).
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string digits(buffer, result.ptr);
    const auto point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    const bool roundUp = fraction.size() > 2 && fraction[2] >= '5';
    fraction.resize(2, '0');
    std::string cents = whole + fraction;
    if (roundUp) {
        int i = static_cast<int>(cents.size()) - 1;
        for (; i >= 0 && cents[i] == '9'; --i) {
            cents[i] = '0';
        }
        if (i < 0) {
            cents.insert(cents.begin(), '1');
        } else {
            ++cents[i];
        }
    }
    const bool zero = cents.find_first_not_of('0') == std::string::npos;
    const std::string text = cents.substr(0, cents.size() - 2) + '.' + cents.substr(cents.size() - 2);
    return (value < 0 && !zero ? u"-"_s : QString()) + QString::fromStdString(text);
}
