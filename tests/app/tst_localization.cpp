/*
 * Checks how interface text is chosen, loaded, filled and formatted for English and Arabic: start
 * language, switching at run time, translation lookup, placeholder filling, sign marking and date
 * patterns. Pure functions are driven by tables of rows, while tests that need language state
 * build a TestEnvironment and ask it for the shared AppLocalizations. Tests of loading faults
 * write small JSON files into the temporary folder and point a second AppLocalizations at it. The
 * saved language lives in QSettings, so a test that needs English relies on a new environment
 * starting there.
 */
#include "app/core/app_localizations.h"
#include "app/core/date_time_helper.h"

#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs each private slot as a test. A slot ending in _data isn't a test itself: it fills
// the table for the slot of the same name, which then runs once per row. Column names must match
// the QFETCH variable names and types.
class TestLocalization : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startLanguage_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        // A null saved value stands for no choice yet, so the system language decides. French
        // isn't offered, so the result falls back to en.
        QTest::newRow("french system") << QString() << u"fr"_s << u"en"_s;
        QTest::newRow("arabic system") << QString() << u"ar"_s << u"ar"_s;
        QTest::newRow("saved arabic wins") << u"ar"_s << u"en"_s << u"ar"_s;
        QTest::newRow("saved english wins") << u"en"_s << u"ar"_s << u"en"_s;
        // The country part is dropped before matching: ar_SA gives ar, which still beats the
        // English system.
        QTest::newRow("saved with country") << u"ar_SA"_s << u"en"_s << u"ar"_s;
        QTest::newRow("nothing known") << QString() << QString() << u"en"_s;
    }

    void startLanguage()
    {
        QFETCH(QString, saved);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations::chooseStartLanguage(saved, system), expected);
    }

    void switchingKeepsTheChoiceAndMirrors()
    {
        TestEnvironment environment;
        AppLocalizations &localizations = environment.localizations();
        // The spy must exist before the first switch, because it counts only signals emitted after
        // it is attached.
        QSignalSpy changed(&localizations, &AppLocalizations::languageChanged);

        QCOMPARE(localizations.selectedLanguageCode(), u"en"_s);
        QVERIFY(!localizations.isSelectedLanguageRTL());
        QCOMPARE(localizations.translate(u"logs"_s), u"Logs"_s);

        localizations.updateLanguageAndReloadApp(u"ar"_s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(localizations.selectedLanguageCode(), u"ar"_s);
        QCOMPARE(localizations.selectedLanguage(), u"العربية"_s);
        QVERIFY(localizations.isSelectedLanguageRTL());
        QCOMPARE(localizations.translate(u"logs"_s), u"السجلات"_s);
        QCOMPARE(QSettings().value(u"locale"_s).toString(), u"ar"_s);
        // qsTr goes through the installed translator; Qt's own dialogs speak the language too, and back.
        QCOMPARE(QCoreApplication::translate("Any", "logs"), u"السجلات"_s);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"ألغِ"_s);
        localizations.updateLanguageAndReloadApp(u"en"_s);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
        localizations.updateLanguageAndReloadApp(u"ar"_s);
        // Three real switches so far, ar, en and ar again, each emitting once.
        QCOMPARE(changed.size(), 3);

        // An unsupported code is ignored: no signal, and Arabic stays selected. The restart below
        // also shows that fr was not saved.
        localizations.updateLanguageAndReloadApp(u"fr"_s);
        QCOMPARE(changed.size(), 3);
        QCOMPARE(localizations.selectedLanguageCode(), u"ar"_s);

        // A new start reads the saved choice.
        AppLocalizations restarted(QString::fromLatin1(AppLocalizations::AssetFolder), nullptr);
        QCOMPARE(restarted.selectedLanguageCode(), u"ar"_s);
    }

    void missingKeyShowsItself()
    {
        TestEnvironment environment;
        // A missing key comes back unchanged rather than empty, so the gap is visible on screen.
        QCOMPARE(environment.localizations().translate(u"no_such_key"_s), u"no_such_key"_s);
    }

    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << u"after %s seconds"_s << QStringList{u"30"_s} << u"after 30 seconds"_s;
        QTest::newRow("two in order") << u"%s of %s"_s << QStringList{u"1"_s, u"2"_s} << u"1 of 2"_s;
        QTest::newRow("integer marker") << u"%d items"_s << QStringList{u"7"_s} << u"7 items"_s;
        // A doubled percent yields one literal percent and uses up no argument, so x still lands
        // in the %s.
        QTest::newRow("percent sign") << u"100%% of %s"_s << QStringList{u"x"_s} << u"100% of x"_s;
        // A marker with no argument left becomes empty text, which leaves the trailing space after
        // "and".
        QTest::newRow("missing argument") << u"%s and %s"_s << QStringList{u"a"_s} << u"a and "_s;
        QTest::newRow("trailing percent") << u"50%"_s << QStringList{} << u"50%"_s;
    }

    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(fillFormat(format, arguments), expected);
    }

    void valueOfFormatFillsTheTranslation()
    {
        TestEnvironment environment;
        const QString message = environment.localizations().valueOfFormat(u"timeout_message_format"_s, {u"30"_s});
        // Checks only that the number went in and no marker is left, so rewording the sentence
        // doesn't break the test.
        QVERIFY(message.contains(u"30"_s));
        QVERIFY(!message.contains(u"%s"_s));
    }

    void signedNumbersReadLeftToRight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marked");
        // The mark is added only when a sign is directly followed by a digit. A lone sign, a sign
        // before a letter, or a hyphen inside SINV-1 leaves the text untouched.
        QTest::newRow("minus") << u"-5.00"_s << true;
        QTest::newRow("phone number") << u"+966501234567"_s << true;
        QTest::newRow("dial code") << u"+20"_s << true;
        QTest::newRow("no sign") << u"5.00"_s << false;
        QTest::newRow("sign alone") << u"-"_s << false;
        QTest::newRow("sign before a letter") << u"-A"_s << false;
        QTest::newRow("document number") << u"SINV-1"_s << false;
        QTest::newRow("arabic name") << u"محمد"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void signedNumbersReadLeftToRight()
    {
        QFETCH(QString, text);
        QFETCH(bool, marked);
        // U+200E is the invisible left-to-right mark. It goes in front of the sign, so "-5.00"
        // becomes one character longer while looking the same.
        QCOMPARE(leftToRightNumber(text), marked ? QChar(0x200E) + text : text);

        // An Arabic sentence keeps the sign in front of its figure; an English one is left as it is.
        TestEnvironment environment;
        // This runs once per row, and the previous row ended in Arabic, so the new environment has
        // to start in English again for the next comparison to hold.
        AppLocalizations &localizations = environment.localizations();
        const QStringList arguments{text, u"Cash"_s};
        const QString english = localizations.valueOfFormat(u"refund_at_most_format"_s, arguments);
        QCOMPARE(english, u"Enter at most %1 for Cash."_s.arg(text));
        localizations.updateLanguageAndReloadApp(u"ar"_s);
        const QString arabic = localizations.valueOfFormat(u"refund_at_most_format"_s, arguments);
        // The expected text is built from the raw Arabic translation, so it doesn't depend on the
        // wording. For unsigned rows leftToRightNumber returns its input, so the same line covers
        // both cases.
        QCOMPARE(arabic, fillFormat(localizations.translate(u"refund_at_most_format"_s), {leftToRightNumber(text), u"Cash"_s}));
    }

    void brokenFileLeavesKeysAsThemselves()
    {
        TestEnvironment environment;
        QDir folder(environment.tempPath());
        QFile english(folder.filePath(u"localization_en.json"_s));
        QVERIFY(english.open(QIODevice::WriteOnly));
        english.write(R"({"logs": "Logs"})");
        // Closing flushes the buffered text to disk, which must happen before the loader reads the
        // file.
        english.close();
        QFile arabic(folder.filePath(u"localization_ar.json"_s));
        QVERIFY(arabic.open(QIODevice::WriteOnly));
        arabic.write("[not an object]");
        arabic.close();

        AppLocalizations localizations(environment.tempPath(), nullptr);
        localizations.updateLanguageAndReloadApp(u"ar"_s);
        // The switch takes effect even though the file can't be used: direction is already
        // right-to-left, and "logs" comes back as the key, not as the English "Logs".
        QVERIFY(localizations.isSelectedLanguageRTL());
        QCOMPARE(localizations.translate(u"logs"_s), u"logs"_s);
        const auto &records = environment.logHistory().records();
        QVERIFY(records.length() > 0);
        // Only the newest record is compared, since earlier ones may come from setting up.
        QCOMPARE(records[records.length() - 1].loggerName, u"CustomJsonAssetLoader"_s);
        QCOMPARE(records[records.length() - 1].message, u"Unable to load localization_ar.json"_s);
    }

    void bothLanguagesHaveTheSameKeys()
    {
        const auto english = CustomJsonAssetLoader::load(QStringLiteral(VEXA_LOCALE_DIR), u"en"_s);
        const auto arabic = CustomJsonAssetLoader::load(QStringLiteral(VEXA_LOCALE_DIR), u"ar"_s);
        // Both loads must succeed before the results are dereferenced; QVERIFY leaves the test
        // otherwise.
        QVERIFY(english && arabic);
        const QStringList englishKeys = english->keys();
        const QStringList arabicKeys = arabic->keys();
        const QSet<QString> a(englishKeys.begin(), englishKeys.end());
        const QSet<QString> b(arabicKeys.begin(), arabicKeys.end());
        // Both differences are needed. If English had keys x and y and Arabic only x, b - a would
        // be empty and only a - b would reveal y.
        QCOMPARE(a - b, QSet<QString>());
        QCOMPARE(b - a, QSet<QString>());
        for (const auto &key : englishKeys) {
            QVERIFY2(!english->value(key).toString().isEmpty(), qPrintable(key));
            QVERIFY2(!arabic->value(key).toString().isEmpty(), qPrintable(key));
            // Equal counts of %s keep a caller's argument list valid in both languages. Other
            // markers, such as %d, aren't compared here.
            QCOMPARE(english->value(key).toString().count(u"%s"_s), arabic->value(key).toString().count(u"%s"_s));
        }
    }

    void languageCodesByName()
    {
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        QCOMPARE(AppLocalizations::languages(), (QStringList{u"English"_s, u"العربية"_s}));
        QCOMPARE(AppLocalizations::getLanguageCode(u"العربية"_s), u"ar"_s);
        // The lookup goes by display name, and an unknown name throws instead of falling back to
        // English.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AppLocalizations::getLanguageCode(u"Français"_s));
    }

    void valueOfLangPutsArabicInThePlaceholder()
    {
        TestEnvironment environment;
        QDir folder(environment.tempPath());
        QFile english(folder.filePath(u"localization_en.json"_s));
        QVERIFY(english.open(QIODevice::WriteOnly));
        english.write(R"({"sales": "Sales ({}) {}"})");
        english.close();
        AppLocalizations localizations(environment.tempPath(), nullptr);
        // Only the first pair of braces is replaced, and with ar even though the text comes from
        // the English file.
        QCOMPARE(localizations.valueOfLang(u"sales"_s), u"Sales (ar) {}"_s);
    }

    void cldrDatePatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iso date") << u"yyyy-MM-dd"_s << u"en_US"_s << u"2025-03-05"_s;
        QTest::newRow("long english") << u"EEE, d MMM yyyy"_s << u"en_US"_s << u"Wed, 5 Mar 2025"_s;
        QTest::newRow("time english") << u"h:mm a"_s << u"en_US"_s << u"2:07 PM"_s;
        // The Arabic comma, Western digits, a quoted comma as written.
        QTest::newRow("long arabic") << u"EEE, d MMM yyyy"_s << u"ar_SA"_s << u"الأربعاء، 5 مارس 2025"_s;
        QTest::newRow("arabic quoted comma") << u"d MMM',' yyyy"_s << u"ar_SA"_s << u"5 مارس, 2025"_s;
    }

    void cldrDatePatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // A Wednesday with a one-digit day and month shows the padding: MM gives 03 but d gives 5.
        // The hour 14 proves the twelve-hour form, 2:07 PM.
        const QDateTime date(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC);
        QCOMPARE(DateTimeHelper::formatDateIn(date, pattern, locale), expected);
    }

    void arabicDatesUseArabicNamesAndWesternDigits()
    {
        const QDateTime date(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC);
        const QString text = DateTimeHelper::formatDateIn(date, u"EEE, d MMM yyyy"_s, u"ar_SA"_s);
        // The weekday is accepted with or without the Arabic article.
        QVERIFY2(text.contains(u"الأربعاء"_s) || text.contains(u"أربعاء"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"Wed"_s), qPrintable(text));
        // The digits of the amounts beside it on the same card.
        QVERIFY2(text.contains(u"2025"_s), qPrintable(text));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc include has to
// follow the class, because Q_OBJECT is used in a source file rather than a header.
QTEST_GUILESS_MAIN(TestLocalization)
#include "tst_localization.moc"
