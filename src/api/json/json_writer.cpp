/*
 * Builds compact JSON text by appending to a byte buffer instead of filling a QJsonObject, so keys
 * stay in the order of the calls. The add and append overloads encode their value and hand the
 * text to addRaw or appendRaw, which place the commas. The outer brackets are put on only in
 * toJson, so a writer can be read and then added to again.
 */
#include "json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray encodeJsonValue(const QJsonValue &value)
{
    // QJsonDocument only writes arrays and objects: write a one-element array and take its element.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Dropping the first and last byte strips the array's brackets: the number 5 is written as
    // "[5]" and comes back as "5".
    return array.mid(1, array.size() - 2);
}

// The encoded text must already be one complete JSON value, as it goes in unchecked. A key added
// twice is written twice, not replaced.
JsonObjectWriter &JsonObjectWriter::addRaw(const QString &key, const QByteArray &encoded)
{
    if (!m_body.isEmpty()) {
        m_body += ',';
    }
    m_body += encodeJsonValue(key) + ':' + encoded;
    return *this;
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, const QString &value)
{
    return addRaw(key, encodeJsonValue(value));
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, double value)
{
    // NaN and infinities have no JSON form; Qt writes them as null.
    return addRaw(key, encodeJsonValue(value));
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, int value)
{
    return addRaw(key, QByteArray::number(value));
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, qint64 value)
{
    return addRaw(key, QByteArray::number(value));
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, bool value)
{
    return addRaw(key, value ? "true" : "false");
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, const QJsonValue &value)
{
    return addRaw(key, encodeJsonValue(value));
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, const JsonObjectWriter &value)
{
    // The nested writer is copied as text here, so what is added to it later does not show up in
    // this object.
    return addRaw(key, value.toJson());
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, const JsonArrayWriter &value)
{
    return addRaw(key, value.toJson());
}

JsonObjectWriter &JsonObjectWriter::add(const QString &key, const QStringList &value)
{
    return addRaw(key, QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact));
}

JsonObjectWriter &JsonObjectWriter::addNull(const QString &key)
{
    return addRaw(key, "null");
}

QByteArray JsonObjectWriter::toJson() const
{
    return '{' + m_body + '}';
}

JsonArrayWriter &JsonArrayWriter::appendRaw(const QByteArray &encoded)
{
    if (!m_body.isEmpty()) {
        m_body += ',';
    }
    m_body += encoded;
    return *this;
}

JsonArrayWriter &JsonArrayWriter::append(const JsonObjectWriter &value)
{
    return appendRaw(value.toJson());
}

JsonArrayWriter &JsonArrayWriter::append(const QJsonValue &value)
{
    return appendRaw(encodeJsonValue(value));
}

QByteArray JsonArrayWriter::toJson() const
{
    return '[' + m_body + ']';
}
