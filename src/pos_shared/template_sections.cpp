/*
 * Turns the inner markup of a template section into structured output: Base64 of TLV records, or a
 * JSON object. The outer lambda makes a builder and renders its own source with inner lambdas in
 * scope; these add to the shared builder and return empty text, and the rendered text is dropped.
 * Once that rendering is over, the builder writes out what it collected. A value belongs to the
 * tag or property added last, so the order of sections in the template decides the result.
 */
#include "template_sections.h"

#include "template_engine.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace
{
/// The value a "value" section names: the data map's entry, else the template's, else the trimmed text.
TemplateValue sectionValue(const TemplateMap &data, TemplateLambdaContext &context)
{
    const QString &name = context.source();
    const TemplateValue *found = findEntry(data, name);
    // An entry that holds none counts as missing here and gives way to the template's context. A
    // none found by that lookup is kept, though, and does not fall back to the literal text.
    if (!found || found->isNone()) {
        found = context.lookup(name);
    }
    if (!found) {
        return name.trimmed();
    }
    // Charged before the copy, so that a value too large for the work limit ends the rendering
    // first. A list of three numbers costs 4.
    context.spend(valueWeight(*found));
    return *found;
}

QString jsonString(const QString &text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += "\\\""_L1; break;
        case u'\\': out += "\\\\"_L1; break;
        case u'\b': out += "\\b"_L1; break;
        case u'\f': out += "\\f"_L1; break;
        case u'\n': out += "\\n"_L1; break;
        case u'\r': out += "\\r"_L1; break;
        case u'\t': out += "\\t"_L1; break;
        default:
            if (c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'&') {
                out += "\\u"_L1 + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            } else {
                out += c;
            }
        }
    }
    return out + u'"';
}
} // namespace

// A second value for the same tag replaces the first; a tag without a value keeps an empty text
// and yields a record of length 0.
void TLVBuilder::setValue(const QString &value)
{
    if (m_properties.empty()) {
        throw TemplateError(u"A TLV value section needs a tag section before it"_s);
    }
    m_properties.back().value = value;
}

QByteArray TLVBuilder::bytes() const
{
    QByteArray bytes;
    for (const TLVProperty &property : m_properties) {
        bool ok = false;
        // A number too large for an int also fails here, so it is reported as no integer rather
        // than as out of range.
        const int tag = property.tag.trimmed().toInt(&ok);
        if (!ok) {
            throw TemplateError("The TLV tag \""_L1 + property.tag + "\" is not an integer"_L1);
        }
        if (tag < 0 || tag > 255) {
            throw TemplateError("The TLV tag "_L1 + QString::number(tag) + " is outside 0 to 255"_L1);
        }
        // The limit counts UTF-8 bytes, not characters: 200 times "é" makes 400 bytes and is
        // refused.
        const QByteArray value = property.value.toUtf8();
        if (value.size() > 255) {
            throw TemplateError("The TLV value of tag "_L1 + QString::number(tag) + " is "_L1
                                + QString::number(value.size()) + " bytes long; at most 255 fit"_L1);
        }
        // Both numbers are known to be 0 to 255 by now, so the casts keep all their bits. Tag 1
        // with the value "AB" gives the bytes 01 02 41 42.
        bytes += static_cast<char>(tag);
        bytes += static_cast<char>(value.size());
        bytes += value;
    }
    return bytes;
}

// The reference points into the vector and holds until the next addProperty, which may move the
// elements. The section name serves the error message alone.
JSONProperty &JSONBuilder::lastProperty(const char *section)
{
    if (m_properties.empty()) {
        throw TemplateError("A JSON "_L1 + QLatin1StringView(section) + " section needs a property section before it"_L1);
    }
    return m_properties.back();
}

void JSONBuilder::setValue(TemplateValue value)
{
    lastProperty("value").value = std::move(value);
}

// Builds a table column by column: a call for "name" and one for "qty" leave maps with both
// fields, matched by row index. Each element of `rows` must be a map, since it is dereferenced
// without a check; buildJSON makes sure of that beforehand.
void JSONBuilder::addColumn(const TemplateList &rows, const QString &field)
{
    JSONProperty &property = lastProperty("values");
    // Done before the loop, so that an empty `rows` still leaves an empty list, written as [] and
    // not as null.
    if (property.value.isNone()) {
        property.value = TemplateList();
    }
    TemplateList *table = property.value.list();
    if (!table) {
        throw TemplateError("The JSON property \""_L1 + property.name + "\" already holds a value that is not a list"_L1);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Lists may differ in length. After three names and two quantities the third row has just
        // its name; the other way round, the third row is added here with just its name.
        if (table->size() <= i) {
            table->emplace_back(TemplateMap());
        }
        // Taken after the append above, which may move the rows and would leave an earlier pointer
        // dangling.
        TemplateMap *row = (*table)[i].map();
        if (!row) {
            throw TemplateError("The JSON property \""_L1 + property.name + "\" holds a list that is not one of maps"_L1);
        }
        const TemplateValue *cell = findEntry(*rows[i].map(), field);
        // A field the row lacks is stored as none, so its key still appears in the JSON, with
        // null.
        setEntry(*row, field, cell ? *cell : TemplateValue());
    }
}

// Properties with the same name are not merged; each is written in its turn. Without properties
// the text is "{}".
QString JSONBuilder::json() const
{
    QStringList parts;
    for (const JSONProperty &property : m_properties) {
        parts << jsonString(property.name) + ": "_L1 + jsonText(property.value);
    }
    return u'{' + parts.join(", "_L1) + u'}';
}

QString jsonText(const TemplateValue &value)
{
    return std::visit(
        [](const auto &held) -> QString {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, QString>) {
                return jsonString(held);
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no form for NaN or the infinities, which numberText would write as
                // words.
                return std::isfinite(held) ? numberText(held) : u"null"_s;
            } else if constexpr (std::is_same_v<T, bool>) {
                return held ? u"true"_s : u"false"_s;
            } else if constexpr (std::is_same_v<T, TemplateList>) {
                QStringList parts;
                for (const auto &element : held) {
                    parts << jsonText(element);
                }
                return u'[' + parts.join(", "_L1) + u']';
            } else if constexpr (std::is_same_v<T, TemplateMap>) {
                QStringList parts;
                for (const auto &[key, element] : held) {
                    parts << jsonString(key) + ": "_L1 + jsonText(element);
                }
                return u'{' + parts.join(", "_L1) + u'}';
            } else {
                return u"null"_s; // none, and a lambda has no JSON form
            }
        },
        value.storage());
}

TemplateValue buildTLV(TemplateMap data)
{
    // The builder is made inside the lambda, so a section rendered repeatedly starts without
    // records each time. It is shared because the inner lambdas are stored as copyable functions
    // that must all reach the same records.
    return TemplateLambda([data = std::move(data)](TemplateLambdaContext &context) {
        auto builder = std::make_shared<TLVBuilder>(data);
        context.render(context.source(),
                       {{u"tag"_s, TemplateLambda([builder](TemplateLambdaContext &inner) {
                             builder->addTag(inner.source());
                             return QString();
                         })},
                        {u"value"_s, TemplateLambda([builder](TemplateLambdaContext &inner) {
                             const TemplateValue value = sectionValue(builder->data(), inner);
                             // None is spelled out as the four characters "null"; valueText alone
                             // would give an empty value.
                             builder->setValue(value.isNone() ? u"null"_s : valueText(value));
                             return QString();
                         })}});
        // Base64 is plain ASCII, so Latin-1 loses nothing: the bytes 01 02 41 42 become
        // "AQJBQg==".
        return QString::fromLatin1(builder->bytes().toBase64());
    });
}

TemplateValue buildJSON(TemplateMap data)
{
    return TemplateLambda([data = std::move(data)](TemplateLambdaContext &context) {
        auto builder = std::make_shared<JSONBuilder>(data);
        context.render(context.source(),
                       {{u"property"_s, TemplateLambda([builder](TemplateLambdaContext &inner) {
                             builder->addProperty(inner.source());
                             return QString();
                         })},
                        {u"value"_s, TemplateLambda([builder](TemplateLambdaContext &inner) {
                             // The value keeps its type, so a number is written as a JSON number
                             // and a list as an array. It replaces whatever the property held,
                             // columns included.
                             builder->setValue(sectionValue(builder->data(), inner));
                             return QString();
                         })},
                        {u"values"_s, TemplateLambda([builder](TemplateLambdaContext &inner) {
                             const QString &source = inner.source();
                             const qsizetype dot = source.indexOf(u'.');
                             if (dot < 0) {
                                 throw TemplateError("The JSON values section \""_L1 + source
                                                     + "\" does not have the form list.field"_L1);
                             }
                             const QString listName = source.left(dot);
                             // Just the part up to the next dot counts: "items.item.code" reads
                             // the field "item" of the list "items".
                             const QString field = source.mid(dot + 1).section(u'.', 0, 0);
                             const TemplateValue *rows = findEntry(builder->data(), listName);
                             if (!rows) {
                                 rows = inner.lookup(listName);
                             }
                             const TemplateList *list = rows ? rows->list() : nullptr;
                             // An empty list passes. The check for maps is what lets addColumn
                             // dereference each row.
                             if (!list || !std::all_of(list->begin(), list->end(),
                                                       [](const TemplateValue &row) { return row.map() != nullptr; })) {
                                 throw TemplateError("The JSON values section \""_L1 + source
                                                     + "\" does not name a list of maps"_L1);
                             }
                             inner.spend(std::ssize(*list));
                             builder->addColumn(*list, field);
                             return QString();
                         })}});
        return builder->json();
    });
}
