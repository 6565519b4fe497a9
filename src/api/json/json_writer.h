#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

class JsonArrayWriter;

/**
 * @class JsonObjectWriter
 * Writes one JSON object with its keys in the order they are added (QJsonObject would sort them, and
 * request bodies follow the order the server documents).
 */
class JsonObjectWriter
{
public:
    JsonObjectWriter &add(const QString &key, const QString &value);
    JsonObjectWriter &add(const QString &key, const char16_t *value) { return add(key, QString::fromUtf16(value)); }
    JsonObjectWriter &add(const QString &key, double value);
    JsonObjectWriter &add(const QString &key, int value);
    JsonObjectWriter &add(const QString &key, qint64 value);
    JsonObjectWriter &add(const QString &key, bool value);
    JsonObjectWriter &add(const QString &key, const QJsonValue &value);
    JsonObjectWriter &add(const QString &key, const JsonObjectWriter &value);
    JsonObjectWriter &add(const QString &key, const JsonArrayWriter &value);
    JsonObjectWriter &add(const QString &key, const QStringList &value);
    /// Writes null when the value is absent.
    template<typename T>
    JsonObjectWriter &add(const QString &key, const std::optional<T> &value)
    {
        return value ? add(key, *value) : addNull(key);
    }
    /// Leaves the key out when the value is absent.
    template<typename T>
    JsonObjectWriter &addIfPresent(const QString &key, const std::optional<T> &value)
    {
        return value ? add(key, *value) : *this;
    }
    JsonObjectWriter &addNull(const QString &key);

    [[nodiscard]] QByteArray toJson() const;
    [[nodiscard]] bool isEmpty() const { return m_body.isEmpty(); }

private:
    JsonObjectWriter &addRaw(const QString &key, const QByteArray &encoded);

    QByteArray m_body;
};

/**
 * @class JsonArrayWriter
 * Writes one JSON array whose object elements keep their key order.
 */
class JsonArrayWriter
{
public:
    JsonArrayWriter &append(const JsonObjectWriter &value);
    JsonArrayWriter &append(const QJsonValue &value);

    [[nodiscard]] QByteArray toJson() const;
    [[nodiscard]] bool isEmpty() const { return m_body.isEmpty(); }

private:
    JsonArrayWriter &appendRaw(const QByteArray &encoded);

    QByteArray m_body;
};

/// One JSON value as text (strings escaped, numbers in their shortest exact form).
[[nodiscard]] QByteArray encodeJsonValue(const QJsonValue &value);
