#include "pos_shared/amount_text.h"
#include "pos_shared/template_engine.h"
#include "pos_shared/template_sections.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{
/// The data of the engine's tables: a little of everything a receipt holds.
TemplateMap sampleData()
{
    return {
        {u"name"_s, u"Tom & \"Jerry\" <b>'/'</b>"_s},
        {u"total"_s, 115.0},
        {u"rate"_s, 12.35},
        {u"flag"_s, true},
        {u"off"_s, false},
        {u"nothing"_s, TemplateValue()},
        {u"empty_text"_s, u""_s},
        {u"zero"_s, 0},
        {u"people"_s, TemplateList{u"Ann"_s, u"Bob"_s}},
        {u"no_people"_s, TemplateList{}},
        {u"customer"_s, TemplateMap{{u"title"_s, u"Ann"_s}, {u"phones"_s, TemplateList{u"050"_s, u"055"_s}}}},
        {u"items"_s, TemplateList{TemplateMap{{u"id"_s, u"A1"_s}, {u"qty"_s, 2}},
                                  TemplateMap{{u"id"_s, u"B2"_s}, {u"qty"_s, 2.5}}}},
    };
}
} // namespace

class TestTemplateEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renders_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << u"no tags"_s << u"no tags"_s;
        QTest::newRow("escaped variable") << u"{{name}}"_s
                                          << u"Tom &amp; &quot;Jerry&quot; &lt;b&gt;&#x27;&#x2F;&#x27;&lt;&#x2F;b&gt;"_s;
        QTest::newRow("triple is raw") << u"{{{name}}}"_s << u"Tom & \"Jerry\" <b>'/'</b>"_s;
        QTest::newRow("ampersand is raw") << u"{{& name}}"_s << u"Tom & \"Jerry\" <b>'/'</b>"_s;
        QTest::newRow("spaces in tag") << u"{{ rate }}"_s << u"12.35"_s;
        QTest::newRow("whole number keeps .0") << u"{{total}}"_s << u"115.0"_s;
        QTest::newRow("booleans") << u"{{flag}}/{{off}}"_s << u"true/false"_s;
        QTest::newRow("unknown name renders nothing") << u"[{{no_such_key}}]"_s << u"[]"_s;
        QTest::newRow("none renders nothing") << u"[{{nothing}}]"_s << u"[]"_s;
        QTest::newRow("comment") << u"a{{! ignored }}b"_s << u"ab"_s;
        QTest::newRow("partial renders nothing") << u"a{{> footer}}b"_s << u"ab"_s;
        QTest::newRow("dotted map") << u"{{customer.title}}"_s << u"Ann"_s;
        QTest::newRow("dotted list index") << u"{{customer.phones.1}}"_s << u"055"_s;
        QTest::newRow("index past the end") << u"[{{customer.phones.2}}]"_s << u"[]"_s;
        QTest::newRow("index that is no number") << u"[{{customer.phones.x}}]"_s << u"[]"_s;
        QTest::newRow("text cannot be looked into") << u"[{{name.length}}]"_s << u"[]"_s;
        QTest::newRow("list section") << u"{{#people}}<{{.}}>{{/people}}"_s << u"<Ann><Bob>"_s;
        QTest::newRow("list of maps, outer names") << u"{{#items}}{{id}}x{{qty}}@{{rate}};{{/items}}"_s
                                                   << u"A1x2.0@12.35;B2x2.5@12.35;"_s;
        QTest::newRow("map section") << u"{{#customer}}{{title}}{{/customer}}"_s << u"Ann"_s;
        QTest::newRow("true section") << u"{{#flag}}yes{{/flag}}"_s << u"yes"_s;
        QTest::newRow("false section") << u"{{#off}}yes{{/off}}"_s << u""_s;
        QTest::newRow("none section") << u"{{#nothing}}yes{{/nothing}}"_s << u""_s;
        QTest::newRow("unknown section") << u"{{#missing}}yes{{/missing}}"_s << u""_s;
        QTest::newRow("empty list section") << u"{{#no_people}}yes{{/no_people}}"_s << u""_s;
        QTest::newRow("empty text section renders") << u"{{#empty_text}}yes{{/empty_text}}"_s << u"yes"_s;
        QTest::newRow("zero section renders") << u"{{#zero}}{{.}}{{/zero}}"_s << u"0.0"_s;
        QTest::newRow("inverted unknown") << u"{{^missing}}yes{{/missing}}"_s << u"yes"_s;
        QTest::newRow("inverted none") << u"{{^nothing}}yes{{/nothing}}"_s << u"yes"_s;
        QTest::newRow("inverted false") << u"{{^off}}yes{{/off}}"_s << u"yes"_s;
        QTest::newRow("inverted empty list") << u"{{^no_people}}yes{{/no_people}}"_s << u"yes"_s;
        QTest::newRow("inverted empty text") << u"{{^empty_text}}yes{{/empty_text}}"_s << u""_s;
        QTest::newRow("inverted list") << u"{{^people}}yes{{/people}}"_s << u""_s;
        QTest::newRow("nested sections") << u"{{#customer}}{{#phones}}{{title}}:{{.}} {{/phones}}{{/customer}}"_s
                                         << u"Ann:050 Ann:055 "_s;
    }

    void renders()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QCOMPARE(TextTemplate(source).render(sampleData()), expected);
    }

    void refusesBrokenTemplates_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("unclosed tag") << u"a\n{{name"_s << u"Unclosed tag at line 2"_s;
        QTest::newRow("unclosed triple") << u"{{{name}}"_s << u"Unclosed tag at line 1"_s;
        QTest::newRow("unclosed section") << u"{{#items}}\n{{id}}"_s << u"Unclosed section \"items\" at line 1"_s;
        QTest::newRow("mismatched close") << u"{{#a}}{{/b}}"_s
                                          << u"Closing tag \"b\" does not match the open section \"a\" at line 1"_s;
        QTest::newRow("close without open") << u"x\n\n{{/a}}"_s << u"Closing tag \"a\" without an open section at line 3"_s;
        QTest::newRow("empty tag") << u"{{ }}"_s << u"Empty tag at line 1"_s;
        QTest::newRow("delimiter change") << u"{{=<% %>=}}"_s << u"Changing the delimiters is not supported at line 1"_s;
    }

    void refusesBrokenTemplates()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        try {
            TextTemplate parsed(source);
            QFAIL("no parse error");
        } catch (const TemplateError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void lambdaSeesRawTextAndTypedValues()
    {
        QString seenSource;
        bool totalIsNumber = false;
        bool noneFound = false;
        bool missingFound = true;
        TemplateMap data = sampleData();
        data.emplace_back(u"shout"_s, TemplateLambda([&](TemplateLambdaContext &context) {
                              seenSource = context.source();
                              totalIsNumber = context.lookup(u"total"_s)->number() != nullptr;
                              noneFound = context.lookup(u"nothing"_s) && context.lookup(u"nothing"_s)->isNone();
                              missingFound = context.lookup(u"missing"_s) != nullptr;
                              return context.render(context.source(), {{u"extra"_s, u"<x>"_s}}).toUpper();
                          }));
        const QString out = TextTemplate(u"{{#shout}}{{extra}} {{customer.title}}{{/shout}}"_s).render(data);
        QCOMPARE(out, u"&LT;X&GT; ANN"_s);
        QCOMPARE(seenSource, u"{{extra}} {{customer.title}}"_s);
        QVERIFY(totalIsNumber);
        QVERIFY(noneFound);
        QVERIFY(!missingFound);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 1.0 << u"1.0"_s;
        QTest::newRow("negative whole") << -3.0 << u"-3.0"_s;
        QTest::newRow("fraction") << 2.5 << u"2.5"_s;
        QTest::newRow("shortest") << 0.1 + 0.2 << u"0.30000000000000004"_s;
        QTest::newRow("large whole") << 1e20 << u"100000000000000000000.0"_s;
        QTest::newRow("tiny") << 1e-7 << u"1e-07"_s;
    }

    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(::numberText(value), expected);
    }

    void amountText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pads") << 12.5 << u"12.50"_s;
        QTest::newRow("negative whole") << -3.0 << u"-3.00"_s;
        QTest::newRow("small") << 0.07 << u"0.07"_s;
        // The cart's rule, so that a printed price agrees with the line amounts made from it: 2.675 is
        // held just below the tie, yet goes up as the cart rounds it.
        QTest::newRow("tie held below in binary") << 2.675 << u"2.68"_s;
        QTest::newRow("half-cent tax") << 3 * (0.15 * 4.5) << u"2.03"_s;
        QTest::newRow("not a number") << std::nan("") << u"nan"_s;
        QTest::newRow("exact tie") << 0.125 << u"0.13"_s;
        QTest::newRow("negative tie") << -0.125 << u"-0.13"_s;
        QTest::newRow("sum with binary noise") << 0.1 + 0.2 << u"0.30"_s;
        QTest::newRow("carry into whole") << 9.999 << u"10.00"_s;
        QTest::newRow("negative zero") << -0.0 << u"0.00"_s;
        QTest::newRow("negative rounds to zero") << -0.001 << u"0.00"_s;
        QTest::newRow("rounded down") << 17.3913 << u"17.39"_s;
        QTest::newRow("large") << 1234567.891 << u"1234567.89"_s;
    }

    void amountText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(::amountText(value), expected);
    }

    void tlvSection_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no tags") << u"{{#tlv}}{{/tlv}}"_s << QByteArray();
        QTest::newRow("literal") << u"{{#tlv}}{{#tag}}1{{/tag}}{{#value}}Store{{/value}}{{/tlv}}"_s
                                 << QByteArray::fromHex("010553746f7265");
        QTest::newRow("spaces make a literal")
            << u"{{#tlv}}{{#tag}} 4 {{/tag}}{{#value}} grand_total {{/value}}{{/tlv}}"_s
            << QByteArray::fromHex("040b") + "grand_total";
        QTest::newRow("receipt values") << u"{{#tlv}}{{#tag}}4{{/tag}}{{#value}}grand_total{{/value}}"
                                           "{{#tag}}6{{/tag}}{{#value}}has_payment{{/value}}"
                                           "{{#tag}}7{{/tag}}{{#value}}due_date{{/value}}{{/tlv}}"_s
                                        << QByteArray::fromHex("0406") + "115.00" + QByteArray::fromHex("0604")
                                               + "true" + QByteArray::fromHex("0704") + "null";
        QTest::newRow("text between sections has no effect")
            << u"{{#tlv}}junk{{#tag}}2{{/tag}}more{{#value}}ab{{/value}}{{/tlv}}"_s << QByteArray::fromHex("02026162");
        QTest::newRow("arabic counts bytes") << u"{{#tlv}}{{#tag}}1{{/tag}}{{#value}}صيدلية نور{{/value}}{{/tlv}}"_s
                                             << QByteArray::fromHex("0113") + u"صيدلية نور"_s.toUtf8();
        QTest::newRow("tag without value") << u"{{#tlv}}{{#tag}}255{{/tag}}{{/tlv}}"_s << QByteArray::fromHex("ff00");
    }

    void tlvSection()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, bytes);
        TemplateMap data{{u"tlv"_s, buildTLV({})}, {u"grand_total"_s, u"115.00"_s}, {u"has_payment"_s, true},
                         {u"due_date"_s, TemplateValue()}};
        QCOMPARE(TextTemplate(source).render(data), QString::fromLatin1(bytes.toBase64()));
    }

    void tlvQrOfAReceipt()
    {
        // The five ZATCA fields, encoded by hand.
        const TemplateMap data{{u"tlv"_s, buildTLV({})},
                               {u"timestamp_utc"_s, u"2026-01-05T06:07:03.123Z"_s},
                               {u"grand_total"_s, u"115.00"_s},
                               {u"total_tax"_s, u"15.00"_s}};
        const QString source = u"{{#tlv}}{{#tag}}1{{/tag}}{{#value}}Store{{/value}}"
                               "{{#tag}}2{{/tag}}{{#value}}300000000000003{{/value}}"
                               "{{#tag}}3{{/tag}}{{#value}}timestamp_utc{{/value}}"
                               "{{#tag}}4{{/tag}}{{#value}}grand_total{{/value}}"
                               "{{#tag}}5{{/tag}}{{#value}}total_tax{{/value}}{{/tlv}}"_s;
        QCOMPARE(TextTemplate(source).render(data),
                 u"AQVTdG9yZQIPMzAwMDAwMDAwMDAwMDAzAxgyMDI2LTAxLTA1VDA2OjA3OjAzLjEyM1oEBjExNS4wMAUFMTUuMDA="_s);
    }

    void sectionErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("tlv value first") << u"{{#tlv}}{{#value}}x{{/value}}{{/tlv}}"_s
                                         << u"A TLV value section needs a tag section before it"_s;
        QTest::newRow("tlv tag not integer") << u"{{#tlv}}{{#tag}}1.5{{/tag}}{{/tlv}}"_s
                                             << u"The TLV tag \"1.5\" is not an integer"_s;
        QTest::newRow("tlv tag too big") << u"{{#tlv}}{{#tag}}256{{/tag}}{{/tlv}}"_s
                                         << u"The TLV tag 256 is outside 0 to 255"_s;
        QTest::newRow("tlv tag negative") << u"{{#tlv}}{{#tag}}-1{{/tag}}{{/tlv}}"_s
                                          << u"The TLV tag -1 is outside 0 to 255"_s;
        QTest::newRow("tlv value too long") << u"{{#tlv}}{{#tag}}1{{/tag}}{{#value}}long{{/value}}{{/tlv}}"_s
                                            << u"The TLV value of tag 1 is 256 bytes long; at most 255 fit"_s;
        QTest::newRow("json value first") << u"{{#json}}{{#value}}x{{/value}}{{/json}}"_s
                                          << u"A JSON value section needs a property section before it"_s;
        QTest::newRow("json values first") << u"{{#json}}{{#values}}items.id{{/values}}{{/json}}"_s
                                           << u"A JSON values section needs a property section before it"_s;
        QTest::newRow("json values without dot") << u"{{#json}}{{#property}}p{{/property}}{{#values}}items{{/values}}{{/json}}"_s
                                                 << u"The JSON values section \"items\" does not have the form list.field"_s;
        QTest::newRow("json values of missing list")
            << u"{{#json}}{{#property}}p{{/property}}{{#values}}nope.id{{/values}}{{/json}}"_s
            << u"The JSON values section \"nope.id\" does not name a list of maps"_s;
        QTest::newRow("json values of texts")
            << u"{{#json}}{{#property}}p{{/property}}{{#values}}people.id{{/values}}{{/json}}"_s
            << u"The JSON values section \"people.id\" does not name a list of maps"_s;
        QTest::newRow("json values onto a text")
            << u"{{#json}}{{#property}}p{{/property}}{{#value}}x{{/value}}{{#values}}items.id{{/values}}{{/json}}"_s
            << u"The JSON property \"p\" already holds a value that is not a list"_s;
        QTest::newRow("broken inner template") << u"{{#json}}{{#property}}p{{/json}}"_s
                                               << u"Closing tag \"json\" does not match the open section \"property\" at line 1"_s;
    }

    void sectionErrors()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        TemplateMap data{{u"tlv"_s, buildTLV({})}, {u"json"_s, buildJSON({})}, {u"long"_s, QString(256, u'x')},
                         {u"people"_s, TemplateList{u"Ann"_s}},
                         {u"items"_s, TemplateList{TemplateMap{{u"id"_s, u"A1"_s}}}}};
        try {
            (void)TextTemplate(source).render(data);
            QFAIL("no error");
        } catch (const TemplateError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void jsonSection_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no property") << u"{{#json}}{{/json}}"_s << u"{}"_s;
        QTest::newRow("property without value") << u"{{#json}}{{#property}}a{{/property}}{{/json}}"_s
                                                << u"{\"a\": null}"_s;
        QTest::newRow("typed values")
            << u"{{#json}}{{#property}}total{{/property}}{{#value}}grand_total{{/value}}"
               "{{#property}}paid{{/property}}{{#value}}has_payment{{/value}}"
               "{{#property}}qty{{/property}}{{#value}}qty{{/value}}"
               "{{#property}}due{{/property}}{{#value}}due_date{{/value}}"
               "{{#property}}who{{/property}}{{#value}}sales_person{{/value}}"
               "{{#property}}literal{{/property}}{{#value}} grand_total {{/value}}{{/json}}"_s
            << u"{\"total\": \"115.00\", \"paid\": true, \"qty\": 2.0, \"due\": null, \"who\": [\"Sam\"], "
               "\"literal\": \"grand_total\"}"_s;
        QTest::newRow("rows from values")
            << u"{{#json}}{{#property}}lines{{/property}}{{#values}}items.id{{/values}}{{#values}}items.qty{{/values}}"
               "{{#values}}items.none{{/values}}{{#property}}total{{/property}}{{#value}}grand_total{{/value}}{{/json}}"_s
            << u"{\"lines\": [{\"id\": \"A1\", \"qty\": 2.0, \"none\": null}, {\"id\": \"B\\\"2\", \"qty\": 0.5, "
               "\"none\": null}], \"total\": \"115.00\"}"_s;
        QTest::newRow("markup cannot break out")
            << u"{{#json}}{{#property}}</script>{{/property}}{{#value}}customer{{/value}}{{/json}}"_s
            << u"{\"\\u003c/script\\u003e\": \"\\u003cimg onerror=x\\u003e \\u0026 \\\"q\\\"\\n\"}"_s;
        QTest::newRow("map value") << u"{{#json}}{{#property}}m{{/property}}{{#value}}map{{/value}}{{/json}}"_s
                                   << u"{\"m\": {\"k\": 1.5, \"l\": [true, false]}}"_s;
    }

    void jsonSection()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        TemplateMap data{{u"json"_s, buildJSON({})},
                         {u"grand_total"_s, u"115.00"_s},
                         {u"has_payment"_s, true},
                         {u"qty"_s, 2},
                         {u"due_date"_s, TemplateValue()},
                         {u"sales_person"_s, TemplateList{u"Sam"_s}},
                         {u"customer"_s, u"<img onerror=x> & \"q\"\n"_s},
                         {u"map"_s, TemplateMap{{u"k"_s, 1.5}, {u"l"_s, TemplateList{true, false}}}},
                         {u"items"_s, TemplateList{TemplateMap{{u"id"_s, u"A1"_s}, {u"qty"_s, 2}},
                                                   TemplateMap{{u"id"_s, u"B\"2"_s}, {u"qty"_s, 0.5}}}}};
        QCOMPARE(TextTemplate(source).render(data), expected);
    }

    void builderDataMapComesFirst()
    {
        // An entry of the builder's own map wins over the template's; a none entry falls through to it.
        TemplateMap data{{u"json"_s, buildJSON({{u"grand_total"_s, u"own"_s}, {u"due_date"_s, TemplateValue()}})},
                         {u"grand_total"_s, u"115.00"_s},
                         {u"due_date"_s, u"2026-02-01"_s}};
        const QString source = u"{{#json}}{{#property}}a{{/property}}{{#value}}grand_total{{/value}}"
                               "{{#property}}b{{/property}}{{#value}}due_date{{/value}}{{/json}}"_s;
        QCOMPARE(TextTemplate(source).render(data), u"{\"a\": \"own\", \"b\": \"2026-02-01\"}"_s);
    }

    void eachSectionStartsEmpty()
    {
        TemplateMap data{{u"tlv"_s, buildTLV({})}};
        const QString source = u"{{#tlv}}{{#tag}}1{{/tag}}{{#value}}a{{/value}}{{/tlv}}|"
                               "{{#tlv}}{{#tag}}2{{/tag}}{{#value}}b{{/value}}{{/tlv}}"_s;
        QCOMPARE(TextTemplate(source).render(data), u"AQFh|AgFi"_s);
    }

    void templatesAreBounded_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        const auto nested = [](const QString &name, int levels, const QString &inside) -> QString {
            return QString(u"{{#"_s + name + u"}}"_s).repeated(levels) + inside
                   + QString(u"{{/"_s + name + u"}}"_s).repeated(levels);
        };
        QTest::newRow("10,000 nested sections")
            << nested(u"flag"_s, 10000, u"x"_s) << u"Sections are nested more than 64 levels deep at line 1"_s;
        QTest::newRow("nested inverted sections") << QString(u"{{^off}}\n"_s).repeated(100)
                                                  << u"Sections are nested more than 64 levels deep at line 65"_s;
        // Ten elements thirty levels deep would render 10^30 times.
        QTest::newRow("nested list sections") << nested(u"ten"_s, 30, u"{{.}}"_s)
                                              << u"The template takes more than 5000000 steps to render"_s;
        // Each level of a lambda section parses its inner text again.
        QTest::newRow("nested json sections")
            << nested(u"json"_s, 40, u"{{#property}}a{{/property}}"_s) << u"Sections are nested more than 64 levels deep"_s;
        QTest::newRow("json sections re-reading a large text")
            << nested(u"json"_s, 20, QString(200000, u'x')) << u"The template takes more than 5000000 steps to render"_s;
        QTest::newRow("a value copied over and over")
            << QString(u"{{#json}}{{#property}}a{{/property}}"_s + nested(u"ten"_s, 6, u"{{#value}}big{{/value}}"_s)
                       + u"{{/json}}"_s)
            << u"The template takes more than 5000000 steps to render"_s;
        QTest::newRow("output flood") << nested(u"ten"_s, 6, u"{{long}}"_s)
                                      << u"The template writes more than 16000000 characters"_s;
    }

    void templatesAreBounded()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        TemplateList ten;
        TemplateList big;
        for (int i = 0; i < 1000; ++i) {
            if (i < 10) {
                ten.emplace_back(i);
            }
            big.emplace_back(TemplateMap{{u"id"_s, QString::number(i)}, {u"qty"_s, i}});
        }
        const TemplateMap data{{u"flag"_s, true},           {u"off"_s, false},       {u"ten"_s, ten}, {u"big"_s, big},
                               {u"long"_s, QString(1000, u'x')}, {u"json"_s, buildJSON({})}};
        try {
            const QString out = TextTemplate(source).render(data);
            QFAIL(qPrintable(u"rendered "_s + QString::number(out.size()) + u" characters"_s));
        } catch (const TemplateLimitError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void aLargeReceiptStaysWithinTheLimits()
    {
        TemplateList items;
        for (int i = 0; i < 2000; ++i) {
            items.emplace_back(TemplateMap{{u"id"_s, QString(u"ITEM-"_s + QString::number(i))},
                                           {u"title"_s, QString(u"A rather long item name number "_s + QString::number(i))},
                                           {u"qty"_s, 2},
                                           {u"line_total"_s, u"25.00"_s}});
        }
        const TemplateMap data{{u"json"_s, buildJSON({})}, {u"tlv"_s, buildTLV({})},
                               {u"grand_total"_s, u"50000.00"_s}, {u"items"_s, items}};
        const QString source = u"<table>{{#items}}<tr><td>{{id}}</td><td>{{title}}</td><td>{{qty}}</td>"
                               "<td>{{line_total}}</td></tr>{{/items}}</table><p>{{grand_total}}</p>"
                               "<script>{{#json}}{{#property}}lines{{/property}}{{#values}}items.id{{/values}}"
                               "{{#values}}items.qty{{/values}}{{/json}}</script>"
                               "<img alt=\"{{#tlv}}{{#tag}}1{{/tag}}{{#value}}grand_total{{/value}}{{/tlv}}\">"_s;
        const QString out = TextTemplate(source).render(data);
        QVERIFY(out.contains(u"ITEM-1999"_s));
        QVERIFY(out.contains(u"{\"id\": \"ITEM-1999\", \"qty\": 2.0}]}"_s));
    }
};

QTEST_GUILESS_MAIN(TestTemplateEngine)
#include "tst_template_engine.moc"
