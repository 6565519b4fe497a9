#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <stdexcept>

/**
 * @class JsonTypeError
 * A JSON value of the wrong kind, or a required key missing or null. Reading a whole answer fails with it.
 */
class JsonTypeError : public std::runtime_error
{
public:
    explicit JsonTypeError(const QString &message);
    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
    /// The name by which failures are coded.
    [[nodiscard]] static QString typeName() { return QStringLiteral("TypeError"); }
};

/**
 * @class JsonFormatError
 * A body that is not JSON, or not of the expected top-level shape.
 */
class JsonFormatError : public std::runtime_error
{
public:
    explicit JsonFormatError(const QString &message);
    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
    [[nodiscard]] static QString typeName() { return QStringLiteral("FormatException"); }
};

/// Parses a body that must be one JSON object; JsonFormatError otherwise.
[[nodiscard]] QJsonObject parseJsonObject(const QByteArray &body);
/// Parses a body that must be one JSON array; JsonFormatError otherwise.
[[nodiscard]] QJsonArray parseJsonArray(const QByteArray &body);

/**
 * @class JsonReader
 * Strict reading of one JSON object, shared by every wire model: a required key must be present with a
 * value of the stated kind (a missing key or null is a type error); an optional key may be missing or
 * null. Numbers are doubles; integers accept any number and truncate it.
 */
class JsonReader
{
public:
    /// The largest magnitude of a number: no amount, quantity or count the client handles comes near
    /// it, and up to it a double still holds every whole number, so that sums and rounding stay finite
    /// and exact. A larger number (1e308 as a price) is a type error where it is read.
    static constexpr double LargestNumber = 1e15;

    explicit JsonReader(const QJsonObject &object);

    [[nodiscard]] const QJsonObject &object() const { return m_object; }
    [[nodiscard]] bool has(const QString &key) const;

    [[nodiscard]] QString requiredString(const QString &key) const;
    [[nodiscard]] std::optional<QString> optionalString(const QString &key) const;
    /// A number no larger than LargestNumber either way.
    [[nodiscard]] double requiredDouble(const QString &key) const;
    [[nodiscard]] std::optional<double> optionalDouble(const QString &key) const;
    /// A number (within LargestNumber) truncated to a whole one.
    [[nodiscard]] qint64 requiredInt(const QString &key) const;
    /// As requiredInt, within the range of int; a JsonTypeError outside it.
    [[nodiscard]] int requiredInt32(const QString &key) const;
    [[nodiscard]] std::optional<qint64> optionalInt(const QString &key) const;
    [[nodiscard]] bool requiredBool(const QString &key) const;
    [[nodiscard]] std::optional<bool> optionalBool(const QString &key) const;
    [[nodiscard]] QJsonObject requiredObject(const QString &key) const;
    [[nodiscard]] std::optional<QJsonObject> optionalObject(const QString &key) const;
    [[nodiscard]] QJsonArray requiredArray(const QString &key) const;
    [[nodiscard]] std::optional<QJsonArray> optionalArray(const QString &key) const;
    [[nodiscard]] QStringList requiredStringList(const QString &key) const;
    /// A text parsed as a URI reference.
    [[nodiscard]] std::optional<QUrl> optionalUrl(const QString &key) const;
    [[nodiscard]] QUrl requiredUrl(const QString &key) const;
    /// An ISO-8601 date-time text ("2024-03-05T10:20:30", a blank in place of the "T", fractions of
    /// a second, an offset or "Z"); a text that is not one is a type error.
    [[nodiscard]] QDateTime requiredDateTime(const QString &key) const;

    /// An object read by a model's reader, e.g. requiredModel(key, &TitledItem::fromJson).
    template<typename Read>
    [[nodiscard]] auto requiredModel(const QString &key, Read read) const
    {
        return read(requiredObject(key));
    }
    template<typename Read>
    [[nodiscard]] auto optionalModel(const QString &key, Read read) const -> std::optional<decltype(read(QJsonObject()))>
    {
        const auto object = optionalObject(key);
        if (!object) {
            return std::nullopt;
        }
        return read(*object);
    }
    /// A list whose every element is an object read by the model's reader.
    template<typename Read>
    [[nodiscard]] auto requiredList(const QString &key, Read read) const
    {
        return readList(requiredArray(key), key, read);
    }
    template<typename Read>
    [[nodiscard]] auto optionalList(const QString &key, Read read) const
        -> std::optional<QList<decltype(read(QJsonObject()))>>
    {
        const auto array = optionalArray(key);
        if (!array) {
            return std::nullopt;
        }
        return readList(*array, key, read);
    }

    /// Every element of an array as an object read by the model's reader.
    template<typename Read>
    [[nodiscard]] static auto readList(const QJsonArray &array, const QString &key, Read read)
    {
        QList<decltype(read(QJsonObject()))> result;
        result.reserve(array.size());
        for (const auto &element : array) {
            if (!element.isObject()) {
                throw JsonTypeError(kindError(key, u"an object", element));
            }
            result.append(read(element.toObject()));
        }
        return result;
    }

    [[nodiscard]] static QString kindError(const QString &key, QStringView expected, const QJsonValue &actual);

private:
    [[nodiscard]] QJsonValue required(const QString &key, QStringView expected) const;

    QJsonObject m_object;
};
