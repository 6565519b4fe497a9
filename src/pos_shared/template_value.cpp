/*
 * Gives template values their keyed access, their copying cost and their plain text. Maps are
 * vectors of pairs, so lookups scan from the front and the written order survives into the text.
 * Weight and text are worked out by recursion through lists and maps, and numbers take one shared
 * format.
 */
#include "template_value.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

// The pointer leads into the map and holds until the map is changed. An entry that holds none is
// still found; nullptr means that the key is absent.
const TemplateValue *findEntry(const TemplateMap &map, const QString &key)
{
    for (const auto &[name, value] : map) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

void setEntry(TemplateMap &map, const QString &key, TemplateValue value)
{
    for (auto &[name, entry] : map) {
        if (name == key) {
            // Overwriting in place keeps the entry's position and the key unique.
            entry = std::move(value);
            return;
        }
    }
    map.emplace_back(key, std::move(value));
}

// Keys do not count, and a text weighs 1 whatever its length. A map of a number and a list of two
// weighs 1 + 1 + 3 = 5.
qsizetype valueWeight(const TemplateValue &value)
{
    qsizetype weight = 1;
    if (const TemplateList *list = value.list()) {
        for (const TemplateValue &element : *list) {
            weight += valueWeight(element);
        }
    } else if (const TemplateMap *map = value.map()) {
        for (const auto &[key, entry] : *map) {
            weight += valueWeight(entry);
        }
    }
    return weight;
}

QString numberText(double value)
{
    if (std::isnan(value)) {
        return u"NaN"_s;
    }
    if (std::isinf(value)) {
        return value > 0 ? u"Infinity"_s : u"-Infinity"_s;
    }
    // Plain decimals for every amount a receipt can hold; exponents only for the extremes.
    const double magnitude = std::fabs(value);
    // Zero needs its own test, as it lies below the lower bound and would come out with an
    // exponent. 0.000001 stays plain, while 1e21 becomes "1e+21".
    const auto format = (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21)) ? std::chars_format::fixed
                                                                                      : std::chars_format::scientific;
    char buffer[400];
    // Without a precision, to_chars writes the shortest digits that read back as the same number.
    // It adds no terminating zero, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(u'.') && !text.contains(u'e')) {
        text += ".0"_L1;
    }
    return text;
}

// Unlike jsonText, texts inside lists and maps get no quotes or escapes: a list of "a", none and 2
// reads "[a, , 2.0]".
QString valueText(const TemplateValue &value)
{
    return std::visit(
        [](const auto &held) -> QString {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool>) {
                return held ? u"true"_s : u"false"_s;
            } else if constexpr (std::is_same_v<T, double>) {
                return numberText(held);
            } else if constexpr (std::is_same_v<T, QString>) {
                return held;
            } else if constexpr (std::is_same_v<T, TemplateList>) {
                QStringList parts;
                for (const auto &element : held) {
                    parts << valueText(element);
                }
                return u'[' + parts.join(", "_L1) + u']';
            } else if constexpr (std::is_same_v<T, TemplateMap>) {
                QStringList parts;
                for (const auto &[key, element] : held) {
                    parts << key + ": "_L1 + valueText(element);
                }
                return u'{' + parts.join(", "_L1) + u'}';
            } else {
                return u"(lambda)"_s;
            }
        },
        value.storage());
}
