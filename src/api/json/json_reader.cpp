/*
 * Turns JSON bytes into typed values and throws on whatever does not fit. The parse functions
 * check the outermost value; a JsonReader then takes one object and reads it key by key. Most
 * required methods go through required(), which refuses a missing or null key, and then check the
 * kind. The optional ones ask has() first and pass a present value to the required method, so a
 * wrong kind throws there too; the URL pair works the other way round. JsonTypeError stands for a
 * missing or unfitting value, JsonFormatError for text that is not JSON or not a valid address.
 */
#include "json_reader.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{
// Words for error messages. A missing key reads as "nothing" and an explicit null as "null", so
// the message tells the two apart.
QString kindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Bool:
        return u"a boolean"_s;
    case QJsonValue::Double:
        return u"a number"_s;
    case QJsonValue::String:
        return u"a text"_s;
    case QJsonValue::Array:
        return u"a list"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    case QJsonValue::Undefined:
        break;
    }
    return u"nothing"_s;
}

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}
} // namespace

JsonTypeError::JsonTypeError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

JsonFormatError::JsonFormatError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QJsonObject parseJsonObject(const QByteArray &body)
{
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(body, &error);
    // Checked before the kind: a failed parse leaves a null document, which would also fail
    // isObject() and hide the parser's reason.
    if (error.error != QJsonParseError::NoError) {
        throw JsonFormatError(u"The answer is not JSON: "_s + error.errorString());
    }
    if (!document.isObject()) {
        throw JsonFormatError(u"The answer is not a JSON object"_s);
    }
    return document.object();
}

QJsonArray parseJsonArray(const QByteArray &body)
{
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        throw JsonFormatError(u"The content is not JSON: "_s + error.errorString());
    }
    if (!document.isArray()) {
        throw JsonFormatError(u"The content is not a JSON list"_s);
    }
    return document.array();
}

JsonReader::JsonReader(const QJsonObject &object)
    : m_object(object)
{
}

bool JsonReader::has(const QString &key) const
{
    return !isAbsent(m_object.value(key));
}

// For a text under "id" where a number is wanted: "id": expected a number, got a text.
QString JsonReader::kindError(const QString &key, QStringView expected, const QJsonValue &actual)
{
    return u"\""_s + key + u"\": expected "_s + expected + u", got "_s + kindName(actual);
}

// `expected` only words the error; the kind of the returned value is still for the caller to
// check.
QJsonValue JsonReader::required(const QString &key, QStringView expected) const
{
    const QJsonValue value = m_object.value(key);
    if (isAbsent(value)) {
        throw JsonTypeError(kindError(key, expected, value));
    }
    return value;
}

QString JsonReader::requiredString(const QString &key) const
{
    const QJsonValue value = required(key, u"a text");
    if (!value.isString()) {
        throw JsonTypeError(kindError(key, u"a text", value));
    }
    return value.toString();
}

// None means missing or null only; a number under the key throws instead of reading as none.
std::optional<QString> JsonReader::optionalString(const QString &key) const
{
    return has(key) ? std::optional(requiredString(key)) : std::nullopt;
}

double JsonReader::requiredDouble(const QString &key) const
{
    const QJsonValue value = required(key, u"a number");
    if (!value.isDouble()) {
        throw JsonTypeError(kindError(key, u"a number", value));
    }
    const double number = value.toDouble();
    // Written as a negated "within bounds" test so that NaN, for which every such comparison is
    // false, is refused too. The bound itself passes, with either sign.
    if (!(std::abs(number) <= LargestNumber)) {
        throw JsonTypeError(u"\""_s + key + u"\": "_s + QString::number(number)
                            + u" is beyond the largest number the client takes (1e15)"_s);
    }
    return number;
}

std::optional<double> JsonReader::optionalDouble(const QString &key) const
{
    return has(key) ? std::optional(requiredDouble(key)) : std::nullopt;
}

qint64 JsonReader::requiredInt(const QString &key) const
{
    // requiredDouble's bound keeps the number far inside the 64-bit range, so the conversion is defined.
    static_assert(LargestNumber < 9.2e18);
    // Cuts towards zero without complaint: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<qint64>(std::trunc(requiredDouble(key)));
}

int JsonReader::requiredInt32(const QString &key) const
{
    const qint64 number = requiredInt(key);
    // Tested while still 64 bits wide, as the cast below would change a larger value. The fraction
    // is already gone, so 2147483647.9 passes and 2147483648 throws.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        throw JsonTypeError(u"\""_s + key + u"\": expected a whole number within the 32-bit range"_s);
    }
    return static_cast<int>(number);
}

std::optional<qint64> JsonReader::optionalInt(const QString &key) const
{
    return has(key) ? std::optional(requiredInt(key)) : std::nullopt;
}

bool JsonReader::requiredBool(const QString &key) const
{
    const QJsonValue value = required(key, u"a boolean");
    // No conversion takes place: 1 or the text "true" is refused.
    if (!value.isBool()) {
        throw JsonTypeError(kindError(key, u"a boolean", value));
    }
    return value.toBool();
}

std::optional<bool> JsonReader::optionalBool(const QString &key) const
{
    return has(key) ? std::optional(requiredBool(key)) : std::nullopt;
}

QJsonObject JsonReader::requiredObject(const QString &key) const
{
    const QJsonValue value = required(key, u"an object");
    if (!value.isObject()) {
        throw JsonTypeError(kindError(key, u"an object", value));
    }
    return value.toObject();
}

std::optional<QJsonObject> JsonReader::optionalObject(const QString &key) const
{
    return has(key) ? std::optional(requiredObject(key)) : std::nullopt;
}

QJsonArray JsonReader::requiredArray(const QString &key) const
{
    const QJsonValue value = required(key, u"a list");
    if (!value.isArray()) {
        throw JsonTypeError(kindError(key, u"a list", value));
    }
    return value.toArray();
}

std::optional<QJsonArray> JsonReader::optionalArray(const QString &key) const
{
    return has(key) ? std::optional(requiredArray(key)) : std::nullopt;
}

QStringList JsonReader::requiredStringList(const QString &key) const
{
    QStringList result;
    for (const auto &element : requiredArray(key)) {
        // One bad element, null included, fails the whole list. The message names the list's key
        // and the element's kind, not its position. An empty list is accepted.
        if (!element.isString()) {
            throw JsonTypeError(kindError(key, u"a list of texts", element));
        }
        result << element.toString();
    }
    return result;
}

std::optional<QUrl> JsonReader::optionalUrl(const QString &key) const
{
    const auto text = optionalString(key);
    if (!text) {
        return std::nullopt;
    }
    const QUrl url(*text, QUrl::StrictMode);
    // A relative reference is valid here, but an empty text is not, because an empty QUrl counts
    // as invalid.
    if (!url.isValid()) {
        throw JsonFormatError(u"\""_s + key + u"\": not a valid address"_s);
    }
    return url;
}

QUrl JsonReader::requiredUrl(const QString &key) const
{
    const auto url = optionalUrl(key);
    if (!url) {
        // Reached only for a missing or null key, since a wrong kind or a bad address has already
        // thrown inside optionalUrl.
        throw JsonTypeError(kindError(key, u"a text", m_object.value(key)));
    }
    return *url;
}

QDateTime JsonReader::requiredDateTime(const QString &key) const
{
    const QString text = requiredString(key);
    // The server writes "yyyy-MM-dd HH:mm:ss.ffffff"; Qt's reader wants the "T" and at most milliseconds.
    static const QRegularExpression form(
        u"^(\\d{4}-\\d{2}-\\d{2})(?:[T ](\\d{2}:\\d{2}(?::\\d{2})?)(?:\\.(\\d+))?(Z|[+-]\\d{2}:?\\d{2})?)?$"_s);
    const auto match = form.match(text);
    // Stays invalid when the form does not match. A text that matches but names no real date, such
    // as 2024-13-01, comes out of fromString invalid as well, so both end in the error below.
    QDateTime value;
    if (match.hasMatch()) {
        const QString fraction = match.captured(3);
        QString normal = match.captured(1);
        // A date alone skips this block and reads as the start of that day. In full, "2024-05-06
        // 07:08:09.123456" becomes "2024-05-06T07:08:09.123".
        if (match.hasCaptured(2) && !match.captured(2).isEmpty()) {
            normal += u'T' + match.captured(2);
            if (!fraction.isEmpty()) {
                // Pads, then cuts to three digits: "5" becomes "500" and "123456" becomes "123",
                // without rounding.
                normal += u'.' + QString(fraction + u"00"_s).left(3);
            }
            // Empty when the text has no zone; Qt then takes the value as local time.
            normal += match.captured(4);
        }
        value = QDateTime::fromString(normal, Qt::ISODateWithMs);
    }
    if (!value.isValid()) {
        throw JsonTypeError(u"The value of \""_s + key + u"\" is not a date-time: "_s + text);
    }
    return value;
}
