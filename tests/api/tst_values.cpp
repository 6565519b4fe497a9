/*
 * Checks the value types and helpers that carry data to and from JSON: money and decimal rounding,
 * titled objects, the strict reader, the ordered writer and date handling. Rounding, number ranges
 * and calendar rules run as tables, where a _data function supplies rows to the test of the same
 * name. The JSON tests share the constants below, parsed as input or compared byte for byte with
 * output. The tests keep no state between them, so they can run in any order. Much of the work is
 * at the edges: halves that binary cannot store, numbers past an integer's range, null against
 * missing fields, and days on either side of midnight.
 */
#include "api/json/json_reader.h"
#include "api/json/json_writer.h"
#include "api/models/localized_object.h"
#include "api/models/money.h"
#include "api/models/titled_item.h"
#include "app/core/date_time_helper.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>

#include <limits>

using namespace Qt::StringLiterals;

namespace
{
// Holds one key per case of strictReader(). "nul" is present but null, unlike "missing", which is
// left out on purpose, and "bad" is a list whose element is not an object.
const QByteArray ReaderFixture = R"({"s":"t","n":2.9,"neg":-2.9,"b":true,"nul":null,
    "o":{"id":"1","title":"One"},"l":[{"id":"2","title":"Two"}],"bad":[1]})";
// The keys are deliberately not in alphabetical order, which is how QJsonObject would write them,
// so a match proves that insertion order is kept.
const QByteArray WriterExpected =
    R"({"zeta":"1","alpha":2.5,"flag":false,"none":null,"lines":[{"z":1,"a":"x<"}],"api_version":2})";
const QByteArray CashJson = R"({"id":"CASH","title":"Cash"})";
const QByteArray NoTitleJson = R"({"id":"x"})";
const QByteArray NumericTitleJson = R"({"id":"x","title":3})";
const QByteArray WithAmountJson = R"({"id":"a","title":"A","amount":5})";
const QByteArray NullsJson = R"({"id":null,"title":null})";
} // namespace

class TestValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rounding goes by the value the double really holds, with halves going away from zero. 0.125
    // is stored exactly and becomes 0.13, while 2.675 is stored slightly below the half and
    // becomes 2.67.
    void moneyRounding_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("expected");
        QTest::newRow("exact half up") << 0.125 << 0.13;
        QTest::newRow("exact half negative") << -0.125 << -0.13;
        QTest::newRow("stored below half") << 2.675 << 2.67;
        QTest::newRow("1.005 stored below") << 1.005 << 1.0;
        QTest::newRow("carry into units") << 9.995 << 9.99; // stored as 9.99499…
        QTest::newRow("exact 0.375") << 0.375 << 0.38;
        QTest::newRow("carry 99.995") << 99.996 << 100.0;
        QTest::newRow("already two decimals") << 12.5 << 12.5;
        QTest::newRow("zero") << 0.0 << 0.0;
        // An eighth is exact in binary even at this size, so this is a true half and goes up.
        QTest::newRow("large") << 123456789.125 << 123456789.13;
    }

    void moneyRounding()
    {
        QFETCH(double, input);
        QFETCH(double, expected);
        QCOMPARE(Money::round(input), expected);
        QCOMPARE(m(input).value(), expected);
    }

    // QCOMPARE treats doubles as equal within about one part in 10^12, so these sums are checked
    // to the cent and not to the last bit.
    void moneyArithmetic()
    {
        QCOMPARE((m(0.1) + m(0.2)).value(), 0.3);
        QCOMPARE((m(10.0) - m(0.01)).value(), 9.99);
        QCOMPARE((m(3.33) * 3).value(), 9.99);
        QVERIFY(m(1.0) <= m(1.0));
        // A comparison with NaN must be false. Writing <= as "not greater" would turn it true.
        QVERIFY(!(Money(std::numeric_limits<double>::quiet_NaN()) <= m(1.0)));
        // Money passes NaN and infinity through rounding, whereas toPrecision() below throws for
        // both.
        QVERIFY(std::isnan(Money::round(std::numeric_limits<double>::quiet_NaN())));
        QVERIFY(std::isinf(Money::round(std::numeric_limits<double>::infinity())));
        // The text has at least one decimal but no padding to two: 12.5 stays "12.5" and 100
        // becomes "100.0".
        QCOMPARE(m(12.5).toString(), u"12.5"_s);
        QCOMPARE(Money().toString(), u"0.0"_s);
        QCOMPARE(m(100).toString(), u"100.0"_s);
    }

    // The results here follow the product with 100, not the stored value, so they can differ from
    // Money. 2.675 times 100 comes out as exactly 267.5 in double arithmetic and rounds to 268,
    // giving 2.68.
    void toPrecision_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("expected");
        QTest::newRow("1.005") << 1.005 << 1.0;
        QTest::newRow("2.5") << 2.5 << 2.5;
        QTest::newRow("-0.125") << -0.125 << -0.13;
        QTest::newRow("0.125") << 0.125 << 0.13;
        QTest::newRow("1.255 product below half") << 1.255 << 1.25;
        // The product is slightly under 435, so cutting it off instead of rounding would give
        // 4.34.
        QTest::newRow("4.35 product rounds back") << 4.35 << 4.35;
        QTest::newRow("2.675, product exactly 267.5 (Money gives 2.67)") << 2.675 << 2.68;
    }

    void toPrecision()
    {
        QFETCH(double, input);
        QFETCH(double, expected);
        QCOMPARE(DoubleExtensionHelper::toPrecision(input), expected);
    }

    void toPrecisionRefusesNonNumbers()
    {
        QVERIFY_THROWS_EXCEPTION(std::domain_error,
                                 (void)DoubleExtensionHelper::toPrecision(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(std::domain_error,
                                 (void)DoubleExtensionHelper::toPrecision(std::numeric_limits<double>::infinity()));
    }

    // Two decimals are written each time, even for whole numbers. The sign is kept when the digits
    // round to zero, so -0.001 gives "-0.00".
    void asFixed_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one decimal") << 12.5 << u"12.50"_s;
        QTest::newRow("half away") << 0.125 << u"0.13"_s;
        QTest::newRow("tiny negative keeps sign") << -0.001 << u"-0.00"_s;
        QTest::newRow("whole") << 7.0 << u"7.00"_s;
        QTest::newRow("negative") << -3.456 << u"-3.46"_s;
    }

    void asFixed()
    {
        QFETCH(double, input);
        QFETCH(QString, expected);
        QCOMPARE(DoubleExtensionHelper::asFixed(input), expected);
    }

    void titledAndLocalizedObjects()
    {
        const auto item = TitledItem::fromJson(QJsonDocument::fromJson(CashJson).object());
        QCOMPARE(item, (TitledItem{u"CASH"_s, u"Cash"_s}));
        QCOMPARE(item.toJson().toJson(), CashJson);
        // A missing title and a title of the wrong type are both refused; the number 3 is not
        // turned into text.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, TitledItem::fromJson(QJsonDocument::fromJson(NoTitleJson).object()));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 TitledItem::fromJson(QJsonDocument::fromJson(NumericTitleJson).object()));

        // Unlike TitledItem, this type accepts an object with neither field. The gap is reported
        // only on conversion to a TitledItem, as a logic_error.
        const auto empty = LocalizedObject::fromJson(QJsonObject());
        QVERIFY(!empty.id && !empty.title);
        QCOMPARE(empty.amount, 0.0);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)empty.toTitledItem());
        // Empty fields are written as null, not left out, and the amount does not appear.
        QCOMPARE(empty.toJson().toJson(), NullsJson);
        const auto full = LocalizedObject::fromJson(QJsonDocument::fromJson(WithAmountJson).object());
        // The amount of 5 in the input is not read, so the field keeps 0.0.
        QCOMPARE(full.amount, 0.0);
        QCOMPARE(full.toString(), u"A"_s);
        QCOMPARE(full.toTitledItem(), (TitledItem{u"a"_s, u"A"_s}));
    }

    void strictReader()
    {
        const JsonReader reader(QJsonDocument::fromJson(ReaderFixture).object());
        QCOMPARE(reader.requiredString(u"s"_s), u"t"_s);
        QCOMPARE(reader.requiredInt(u"n"_s), 2);
        // Fractions are cut towards zero, so -2.9 gives -2; rounding down would give -3.
        QCOMPARE(reader.requiredInt(u"neg"_s), -2);
        QCOMPARE(reader.requiredBool(u"b"_s), true);
        // For an optional field, null and missing both mean no value. A value of another type is
        // still an error, as the check on "b" shows.
        QVERIFY(!reader.optionalString(u"nul"_s));
        QVERIFY(!reader.optionalString(u"missing"_s));
        QCOMPARE(reader.requiredModel(u"o"_s, &TitledItem::fromJson).title, u"One"_s);
        QCOMPARE(reader.requiredList(u"l"_s, &TitledItem::fromJson).size(), 1);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)reader.requiredString(u"nul"_s));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)reader.requiredString(u"n"_s));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)reader.optionalString(u"b"_s));
        // One element that is not an object fails the whole list; it is not skipped.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)reader.requiredList(u"bad"_s, &TitledItem::fromJson));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)reader.requiredDouble(u"missing"_s));
        // Text that is not a JSON object as a whole raises JsonFormatError, whether it is HTML or
        // a valid array. JsonTypeError is kept for single fields.
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, (void)parseJsonObject("<html>502</html>"));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, (void)parseJsonObject("[1]"));
    }

    // The rows step over each limit by one where they can: 2147483647 is the largest 32-bit int
    // and 2147483648 must fail there yet pass as 64-bit.
    void wholeNumbersOutsideTheirRangeAreTypeErrors_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<bool>("fits64");
        QTest::addColumn<bool>("fits32");
        QTest::newRow("small") << QByteArray("-7.9") << true << true;
        QTest::newRow("largest int") << QByteArray("2147483647") << true << true;
        QTest::newRow("past int") << QByteArray("2147483648") << true << false;
        QTest::newRow("below int") << QByteArray("-2147483649") << true << false;
        QTest::newRow("the largest number taken") << QByteArray("1e15") << true << false;
        // One past the largest qint64. Converting such a double to an integer is undefined in C++,
        // so the range has to be checked before the cast.
        QTest::newRow("2 to the 63") << QByteArray("9223372036854775808") << false << false;
        QTest::newRow("far below") << QByteArray("-1e19") << false << false;
        QTest::newRow("huge") << QByteArray("1e308") << false << false;
    }

    void wholeNumbersOutsideTheirRangeAreTypeErrors()
    {
        QFETCH(QByteArray, number);
        QFETCH(bool, fits64);
        QFETCH(bool, fits32);
        const JsonReader reader(parseJsonObject("{\"n\":" + number + '}'));
        if (fits64) {
            // The expected value is cut the same way as in the reader: -7.9 becomes -7.
            QCOMPARE(reader.requiredInt(u"n"_s), static_cast<qint64>(std::trunc(number.toDouble())));
        } else {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)reader.requiredInt(u"n"_s));
        }
        if (fits32) {
            QCOMPARE(reader.requiredInt32(u"n"_s), static_cast<int>(std::trunc(number.toDouble())));
        } else {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)reader.requiredInt32(u"n"_s));
        }
    }

    // An empty optional gives null through add() but no key at all through addIfPresent(), so
    // "none" is in the result and "skipped" is not. The "<" must come out unescaped.
    void orderedWriter()
    {
        JsonArrayWriter lines;
        lines.append(JsonObjectWriter().add(u"z"_s, 1).add(u"a"_s, u"x<"_s));
        const QByteArray body = JsonObjectWriter()
                                    .add(u"zeta"_s, u"1"_s)
                                    .add(u"alpha"_s, 2.5)
                                    .add(u"flag"_s, false)
                                    .add(u"none"_s, std::optional<QString>())
                                    .addIfPresent(u"skipped"_s, std::optional<QString>())
                                    .add(u"lines"_s, lines)
                                    .add(u"api_version"_s, 2)
                                    .toJson();
        QCOMPARE(body, WriterExpected);
    }

    // Only the calendar date counts, and the result is true when the second date is the same as
    // the first or later. The first row is 61 minutes apart but crosses into February, where
    // comparing day numbers alone would put 1 before 31.
    void calendarComparison_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<bool>("expected");
        QTest::newRow("next day across month") << QDateTime(QDate(2025, 1, 31), QTime(23, 0), Qt::UTC)
                                               << QDateTime(QDate(2025, 2, 1), QTime(0, 1), Qt::UTC) << true;
        QTest::newRow("previous day") << QDateTime(QDate(2025, 2, 1), QTime(0, 0), Qt::UTC)
                                      << QDateTime(QDate(2025, 1, 31), QTime(23, 59), Qt::UTC) << false;
        // The second time is ten hours earlier, yet the result is true because the date is the
        // same.
        QTest::newRow("same date, earlier time") << QDateTime(QDate(2025, 5, 5), QTime(18, 0), Qt::UTC)
                                                 << QDateTime(QDate(2025, 5, 5), QTime(8, 0), Qt::UTC) << true;
        QTest::newRow("new year") << QDateTime(QDate(2024, 12, 31), QTime(12, 0), Qt::UTC)
                                  << QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC) << true;
    }

    void calendarComparison()
    {
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, second);
        QFETCH(bool, expected);
        QCOMPARE(DateTimeHelper::isAfterUtc(first, second), expected);
    }

    void dates()
    {
        const QDateTime date(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC);
        QCOMPARE(DateTimeHelper::asDate(date), u"2025-03-05"_s);
        // The pattern uses Unicode date letters, where EEE is the short weekday name; Qt's own
        // formats write ddd for it. The locale is fixed so that the names do not depend on the
        // machine.
        QCOMPARE(DateTimeHelper::formatDateIn(date, u"EEE, d MMM yyyy"_s, u"en_US"_s), u"Wed, 5 Mar 2025"_s);
        // Text that cannot be read as a date gives an empty string and no exception.
        QVERIFY(DateTimeHelper::formatDeletionDateUtc(u"not a date"_s).isEmpty());
        QVERIFY(!DateTimeHelper::formatDeletionDateUtc(u"2025-03-05 10:00:00"_s).isEmpty());
    }
};

// These tests need no window system, so they run with a plain core application.
QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
