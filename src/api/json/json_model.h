#pragma once

#include "json_reader.h"
#include "json_writer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <tuple>
#include <type_traits>

/**
 * One wire-model field: its JSON key and its member. The member's type decides how it is read and
 * written: std::optional is an optional key (absent or null gives none, written as null), anything
 * else is required; qint64 and int truncate any number; QUrl is a URI reference written as text; QDateTime an ISO-8601 text;
 * QList is a list of models; a type with jsonFields() or fromJson()/toJson() is a nested object.
 * `orDefault` makes a missing or null key read as the member's default instead of failing.
 */
template<typename Model, typename T>
struct JsonField {
    const char16_t *key;
    T Model::*member;
    bool orDefault = false;
};

template<typename Model, typename T>
constexpr JsonField<Model, T> jsonField(const char16_t *key, T Model::*member)
{
    return {key, member, false};
}

/// A field whose missing or null key reads as the member's default value (an empty list, false).
template<typename Model, typename T>
constexpr JsonField<Model, T> jsonFieldOrDefault(const char16_t *key, T Model::*member)
{
    return {key, member, true};
}

namespace JsonModelDetail
{
template<typename T>
struct IsOptional : std::false_type {
};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type {
};
template<typename T>
struct IsList : std::false_type {
};
template<typename T>
struct IsList<QList<T>> : std::true_type {
};

template<typename T>
concept FieldModel = requires { T::jsonFields(); };
template<typename T>
concept OwnJson = requires(const QJsonObject &object, const T &value) {
    { T::fromJson(object) } -> std::same_as<T>;
    { value.toJson() } -> std::same_as<JsonObjectWriter>;
};
} // namespace JsonModelDetail

template<JsonModelDetail::FieldModel T>
[[nodiscard]] T readJsonModel(const QJsonObject &object);
template<JsonModelDetail::FieldModel T>
[[nodiscard]] JsonObjectWriter writeJsonModel(const T &model);

namespace JsonModelDetail
{
template<typename T>
T readObject(const QJsonObject &object)
{
    if constexpr (FieldModel<T>) {
        return readJsonModel<T>(object);
    } else {
        static_assert(OwnJson<T>, "a nested object needs jsonFields() or fromJson()");
        return T::fromJson(object);
    }
}

template<typename T>
JsonObjectWriter writeObject(const T &value)
{
    if constexpr (FieldModel<T>) {
        return writeJsonModel(value);
    } else {
        return value.toJson();
    }
}

template<typename T>
T readValue(const JsonReader &reader, const QString &key)
{
    if constexpr (IsOptional<T>::value) {
        return reader.has(key) ? T(readValue<typename T::value_type>(reader, key)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, QString>) {
        return reader.requiredString(key);
    } else if constexpr (std::is_same_v<T, bool>) {
        return reader.requiredBool(key);
    } else if constexpr (std::is_same_v<T, double>) {
        return reader.requiredDouble(key);
    } else if constexpr (std::is_same_v<T, qint64>) {
        return reader.requiredInt(key);
    } else if constexpr (std::is_same_v<T, int>) {
        return reader.requiredInt32(key);
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return reader.requiredStringList(key);
    } else if constexpr (std::is_same_v<T, QUrl>) {
        return reader.requiredUrl(key);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return reader.requiredDateTime(key);
    } else if constexpr (IsList<T>::value) {
        return JsonReader::readList(reader.requiredArray(key), key, &readObject<typename T::value_type>);
    } else {
        return readObject<T>(reader.requiredObject(key));
    }
}

template<typename T>
void writeValue(JsonObjectWriter &writer, const QString &key, const T &value)
{
    if constexpr (IsOptional<T>::value) {
        if (value) {
            writeValue(writer, key, *value);
        } else {
            writer.addNull(key);
        }
    } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, double>
                         || std::is_same_v<T, qint64> || std::is_same_v<T, int> || std::is_same_v<T, QStringList>) {
        writer.add(key, value);
    } else if constexpr (std::is_same_v<T, QUrl>) {
        writer.add(key, value.toString());
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        writer.add(key, value.toString(Qt::ISODateWithMs));
    } else if constexpr (IsList<T>::value) {
        JsonArrayWriter array;
        for (const auto &element : value) {
            array.append(writeObject(element));
        }
        writer.add(key, array);
    } else {
        writer.add(key, writeObject(value));
    }
}
} // namespace JsonModelDetail

/// Reads a model strictly by its field list; JsonTypeError names the first key that breaks a rule.
template<JsonModelDetail::FieldModel T>
T readJsonModel(const QJsonObject &object)
{
    T model{};
    const JsonReader reader(object);
    std::apply(
        [&](const auto &...fields) {
            (
                [&](const auto &field) {
                    const QString key = QString::fromUtf16(field.key);
                    if (field.orDefault && !reader.has(key)) {
                        return;
                    }
                    using Value = std::remove_cvref_t<decltype(model.*(field.member))>;
                    model.*(field.member) = JsonModelDetail::readValue<Value>(reader, key);
                }(fields),
                ...);
        },
        T::jsonFields());
    return model;
}

/// Writes every field of the model in the order of its field list, absent values as null.
template<JsonModelDetail::FieldModel T>
JsonObjectWriter writeJsonModel(const T &model)
{
    JsonObjectWriter writer;
    std::apply([&](const auto &...fields) {
        (JsonModelDetail::writeValue(writer, QString::fromUtf16(fields.key), model.*(fields.member)), ...);
    }, T::jsonFields());
    return writer;
}
