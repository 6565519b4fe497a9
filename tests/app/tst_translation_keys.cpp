// Every translation key that the client's QML and C++ use is in both language files, so that no screen,
// banner or dialog ever shows a raw key. The keys are read from the sources (translation_key_scan.h):
// a new screen or state holder is covered as soon as it is written.

#include "translation_key_scan.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Drops file, line, order and repeats, so that the scan rows compare nothing but which keys were
// found.
QSet<QString> keysOf(const QList<UsedKey> &used)
{
    QSet<QString> keys;
    for (const UsedKey &entry : used) {
        keys.insert(entry.key);
    }
    return keys;
}

// Code "en" reads localization_en.json in the locale folder. A file that cannot be opened, or
// whose JSON is not an object, gives an empty object, which everyUsedKeyIsInBothLanguageFiles
// refuses before it looks up any key.
QJsonObject languageFile(const QString &code)
{
    QFile file(QStringLiteral(VEXA_LOCALE_DIR) + u"/localization_"_s + code + u".json"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

class TestTranslationKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scanFindsKeysInEveryForm_data()
    {
        QTest::addColumn<QList<SourceText>>("sources");
        QTest::addColumn<QStringList>("keys");
        // Wraps one invented source. The name matters as well as the text: it carries the file
        // type and the folder.
        const auto one = [](const char *name, const char *text) {
            return QList<SourceText>{{QString::fromLatin1(name), QString::fromUtf8(text)}};
        };
        // QML allows both quote styles, so the row has one key in each.
        QTest::newRow("qml texts") << one("app/qml/A.qml", "Label { text: qsTr(\"logs\") + qsTr('site') }")
                                   << QStringList{u"logs"_s, u"site"_s};
        QTest::newRow("qml lookups through the localisation")
            << one("app/qml/A.qml", "Label { text: Localization.valueOfFormat(\"a_format\", [x]) }")
            << QStringList{u"a_format"_s};
        QTest::newRow("direct lookups")
            << one("a/x.cpp", "void f() { translate(u\"a\"_s); translated(\"b\"); l->valueOfFormat(QStringLiteral(\"c\"), {x}); }")
            << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // Which side is taken is known only at run time, so both keys have to be found.
        QTest::newRow("both sides of a choice")
            << one("a/x.cpp", "QString f() { return translate(online ? u\"online\"_s : u\"offline\"_s); }")
            << QStringList{u"online"_s, u"offline"_s};
        // The key reaches translate() through a local variable, so the scan has to go back from
        // the argument to the literal it was set from.
        QTest::newRow("a variable handed on")
            << one("a/x.cpp", "QString f() { const QString key = u\"no_open_session\"_s; return l ? l->translate(key) : key; }")
            << QStringList{u"no_open_session"_s};
        // The scan has to follow two steps: tr1 hands its parameter to translate, and refuse hands
        // its second parameter to tr1. So the second argument of refuse(3, "invalid_qty") is a
        // key.
        QTest::newRow("a wrapper of a wrapper")
            << one("a/x.cpp", "\n"
                  "QString tr1(const char *key) { return translate(QString::fromLatin1(key)); }\n"
                  "bool C::refuse(int code, const char *reason) { show(tr1(reason)); return false; }\n"
                  "void C::g() { refuse(3, \"invalid_qty\"); }\n")
            << QStringList{u"invalid_qty"_s};
        // The key is the second of the lambda's three parameters. The logger name "Loader" goes to
        // another function and must not be reported.
        QTest::newRow("a named lambda")
            << one("a/x.cpp", "\n"
                  "C::C() : m(makeLogger(u\"Loader\"_s)) {\n"
                  "    const auto make = [](Step step, const QString &key, bool flag) -> Entry { return Entry{step, translate(key), flag}; };\n"
                  "    steps = {make(Step::A, u\"loading_a\"_s, false)};\n"
                  "}")
            << QStringList{u"loading_a"_s};
        // The quote in 0xFF'FF has no partner, and u'\'' holds an escaped one. A scan that took
        // either for the start or end of a literal could lose its place and miss the translate()
        // call behind them.
        QTest::newRow("after character literals and digit separators")
            << one("a/x.cpp", "int f() { g(QChar(u'0'), u'\\'', 1'000'000, 0xFF'FF); return translate(u\"after\"_s); }")
            << QStringList{u"after"_s};
        QTest::newRow("a marked key") << one("a/x.cpp", "return fail(QStringLiteral(QT_TR_NOOP(\"short_paid\"))); ")
                                      << QStringList{u"short_paid"_s};
        // Near misses: a constant and a variable with "key" in their names, calls inside comments,
        // and a call inside a string. None may be reported.
        QTest::newRow("other texts are not keys")
            << one("a/x.cpp", "\n"
                  "static constexpr auto LocaleKey = \"locale\";\n"
                  "QString f(const JsonReader &r) { const QString key = u\"item_code\"_s; return r.requiredString(key) + settings.value(u\"Site\"_s); }\n"
                  "// translate(u\"commented\"_s)\n"
                  "/* translated(\"commented\") */\n"
                  "const char *s = \"translate(\\\"quoted\\\")\";\n")
            << QStringList{};
        // make() is a wrapper because of a/x.cpp. The call in a/y.cpp shares that folder and
        // counts; the one in b/z.cpp does not, so "far" stays out.
        QTest::newRow("a wrapper counts in its own folder only")
            << QList<SourceText>{{u"a/x.cpp"_s, u"QString make(const QString &key) { return translate(key); }"_s},
                                 {u"a/y.cpp"_s, u"void f() { make(u\"near\"_s); }"_s},
                                 {u"b/z.cpp"_s, u"void g() { make(u\"far\"_s); }"_s}}
            << QStringList{u"near"_s};
    }

    void scanFindsKeysInEveryForm()
    {
        QFETCH(QList<SourceText>, sources);
        QFETCH(QStringList, keys);
        // Compared as sets, so a key too many fails a row just as a missed one does.
        QCOMPARE(keysOf(scanTranslationKeys(sources)), QSet<QString>(keys.cbegin(), keys.cend()));
    }

    void foundKeysTellWhereTheyAreUsed()
    {
        const auto used = scanTranslationKeys({{u"a/x.cpp"_s, u"void f()\n{\n    translate(u\"a\"_s);\n}\n"_s}});
        QCOMPARE(used, (QList<UsedKey>{{u"a"_s, u"a/x.cpp"_s, 3}}));
    }

    void everyUsedKeyIsInBothLanguageFiles()
    {
        QList<SourceText> sources;
        const QDir root(QStringLiteral(VEXA_SOURCE_DIR));
        QDirIterator files(root.path(), {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s, u"*.js"_s}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // Stops the test, since passing over an unreadable source would leave its keys
            // unchecked.
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            // Paths are made relative to the source folder, like those of the invented sources
            // above, and appear that way in the failure text.
            sources.append({root.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll())});
        }
        const QList<UsedKey> used = scanTranslationKeys(sources);
        // The scan itself works on this tree: it finds keys of screens and of state holders.
        const auto usedIn = [&used](const QString &suffix) {
            return std::ranges::any_of(used, [&suffix](const UsedKey &entry) { return entry.file.endsWith(suffix); });
        };
        // Without these two checks a scan that found nothing would leave the loop below without
        // work, and the test would pass.
        QVERIFY(usedIn(u".qml"_s));
        QVERIFY(usedIn(u".cpp"_s));

        const QJsonObject english = languageFile(u"en"_s);
        const QJsonObject arabic = languageFile(u"ar"_s);
        // Fails here once, instead of listing every key as missing when a language file could not
        // be read.
        QVERIFY(!english.isEmpty() && !arabic.isEmpty());
        QStringList missing;
        for (const UsedKey &entry : used) {
            for (const auto &[code, texts] : {std::pair{"en", &english}, std::pair{"ar", &arabic}}) {
                // An absent key gives an undefined value, which is no string. A key whose value is
                // a number or an object counts as missing too; an empty text does not.
                if (!texts->value(entry.key).isString()) {
                    missing.append(u"\"%1\" missing in %2 (%3:%4)"_s.arg(entry.key, QLatin1String(code), entry.file)
                                       .arg(entry.line));
                }
            }
        }
        // Each line begins with its key, so sorting brings together the entries of one key. They
        // are all collected first, so that one run shows every gap.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestTranslationKeys)
#include "tst_translation_keys.moc"
