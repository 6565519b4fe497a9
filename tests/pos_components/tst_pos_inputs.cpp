// The rules of the POS number fields: what they read (an Arabic keyboard's digits too), their input
// filter and the titled amount field under the client's own Arabic locale, the linked discount fields,
// the quantity buttons and the counts per unit.

#include "pos/decimal_text.h"
#include "pos_v3/components/cart/discount_input.h"
#include "pos_v3/components/cart/line_units_model.h"
#include "pos/pos_controls.h"
#include "pos_v3/components/cart/quantity_input.h"
#include "pos_v3/components/catalogue/loss_of_sales_form.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{
/// One edit of a discount input: "a:<text>" types into the amount field, "p:<text>" into the percent.
void type(DiscountInput &input, const QString &edit)
{
    // The two-character prefix is cut off; "a:" alone leaves an empty text, which stands for a
    // field emptied by hand.
    const QString text = edit.mid(2);
    if (edit.startsWith(u"a:"_s)) {
        input.editAmount(text);
    } else {
        input.editPercent(text);
    }
}
} // namespace

// The rule tests call functions or an input object directly. The field tests load real QML through
// ViewHarness, type and click in it and read the properties back. Two of them switch the whole
// application to Arabic and put English back when they end, because later slots share the same
// environment and compare English messages.
class TestPosInputs : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    void decimalTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        // The value column is ignored in rows that must not read; they carry 0.0 as a filler.
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << u"12"_s << true << 12.0;
        QTest::newRow("fraction") << u"12.5"_s << true << 12.5;
        QTest::newRow("leading point") << u".5"_s << true << 0.5;
        QTest::newRow("trailing point") << u"5."_s << true << 5.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        // A point may lack digits on one side, as in the rows above, but not on both.
        QTest::newRow("lone point") << u"."_s << false << 0.0;
        QTest::newRow("two points") << u"1.2."_s << false << 0.0;
        QTest::newRow("minus") << u"-1"_s << false << 0.0;
        QTest::newRow("exponent") << u"1e5"_s << false << 0.0;
        QTest::newRow("infinity") << u"inf"_s << false << 0.0;
        QTest::newRow("not a number") << u"nan"_s << false << 0.0;
        QTest::newRow("blank") << u" 1"_s << false << 0.0;
        // What an Arabic keyboard types.
        QTest::newRow("Arabic-Indic digits and separator") << u"٤٫٥٠"_s << true << 4.5;
        QTest::newRow("Eastern Arabic-Indic digits") << u"۱۲"_s << true << 12.0;
        QTest::newRow("Arabic separator alone") << u"٫"_s << false << 0.0;
        // A grouped figure is refused whole; it is not read as 1 or as 1000.
        QTest::newRow("Arabic thousands separator") << u"١٬٠٠٠"_s << false << 0.0;
    }

    void decimalTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        const auto read = DecimalText::parse(text);
        QCOMPARE(read.has_value(), reads);
        if (reads) {
            QCOMPARE(*read, value);
        }
    }

    void numbersWrittenBack()
    {
        // plain writes at least one decimal and no exponent, even for 1e20.
        QCOMPARE(DecimalText::plain(3), u"3.0"_s);
        QCOMPARE(DecimalText::plain(2.5), u"2.5"_s);
        QCOMPARE(DecimalText::plain(100), u"100.0"_s);
        QCOMPARE(DecimalText::plain(1e20), u"100000000000000000000.0"_s);
        // fixed rounds to two decimals: -0.001 loses its sign with its digits, and 9.996 carries
        // over to 10.00.
        QCOMPARE(DecimalText::fixed(-0.001), u"0.00"_s);
        QCOMPARE(DecimalText::fixed(9.996), u"10.00"_s);
    }

    void linkedDiscountFields_data()
    {
        QTest::addColumn<double>("base");
        // With capAtBase the discount stops at the base; without it the discount may exceed the
        // base, as the 150 percent row for the dialog shows.
        QTest::addColumn<bool>("capAtBase");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("amountText");
        QTest::addColumn<QString>("percentText");
        // These two columns hold the unrounded numbers, the two text columns what the fields
        // display.
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        // The fields that were asked to select their whole text, in order, so that the next key
        // replaces a figure the input wrote itself.
        QTest::addColumn<QList<int>>("selectAll");

        const QList<int> none;
        const QList<int> amount{DiscountInput::AmountField};
        const QList<int> percent{DiscountInput::PercentField};
        // The amount typed stays the discount: finishing the field does not turn it into 9.99.
        QTest::newRow("amount 10 of 300") << 300.0 << true << QStringList{u"a:1"_s, u"a:10"_s} << u"10"_s << u"3.33"_s
                                          << 10.0 << 10.0 / 3 << none;
        // 3.333 percent of 300 is 9.999. The amount field shows it rounded as 10.00, the amount
        // itself keeps 9.999, and the percent stays as typed.
        QTest::newRow("percent 3.333 of 300") << 300.0 << true << QStringList{u"p:3.333"_s} << u"10.00"_s << u"3.333"_s
                                              << 9.999 << 3.333 << none;
        QTest::newRow("line: amount 10 of 50") << 50.0 << true << QStringList{u"a:10"_s} << u"10"_s << u"20.00"_s << 10.0
                                               << 20.0 << none;
        // 60 exceeds the base of 50, so both figures are cut to the full discount, 50 and 100
        // percent, and the typed field is rewritten and selected.
        QTest::newRow("line: amount above the base") << 50.0 << true << QStringList{u"a:60"_s} << u"50.00"_s
                                                     << u"100.00"_s << 50.0 << 100.0 << amount;
        QTest::newRow("line: percent above 100") << 50.0 << true << QStringList{u"p:150"_s} << u"50.00"_s << u"100.00"_s
                                                 << 50.0 << 100.0 << percent;
        // Without the cap 150 percent of 200 stands as 300, and the typed field is neither
        // rewritten nor selected.
        QTest::newRow("dialog: percent 150 of 200") << 200.0 << false << QStringList{u"p:150"_s} << u"300.00"_s
                                                    << u"150"_s << 300.0 << 150.0 << none;
        QTest::newRow("dialog: percent 20 of 200") << 200.0 << false << QStringList{u"p:20"_s} << u"40.00"_s << u"20"_s
                                                   << 40.0 << 20.0 << none;
        // The 12.5 typed first must not survive: emptying the field sets both figures to zero.
        QTest::newRow("amount emptied") << 300.0 << true << QStringList{u"a:12.5"_s, u"a:"_s} << u"0.00"_s << u"0.00"_s
                                        << 0.0 << 0.0 << amount;
        // The second point makes the text unreadable, which resets both fields as emptying does;
        // the earlier 1.2 is not kept.
        QTest::newRow("second point") << 300.0 << false << QStringList{u"p:1.2"_s, u"p:1.2."_s} << u"0.00"_s << u"0.00"_s
                                      << 0.0 << 0.0 << percent;
        // Nothing to discount: no edit is taken and no percent of zero is computed.
        QTest::newRow("base 0") << 0.0 << true << QStringList{u"a:5"_s, u"p:10"_s} << u"0.00"_s << u"0.00"_s << 0.0
                                << 0.0 << none;
    }

    void linkedDiscountFields()
    {
        QFETCH(double, base);
        QFETCH(bool, capAtBase);
        QFETCH(QStringList, edits);
        DiscountInput input(base, capAtBase);
        // The spies are attached before the first edit, or the signals of that edit would be
        // missing from the counts.
        QSignalSpy selected(&input, &DiscountInput::selectAllRequested);
        QSignalSpy changed(&input, &DiscountInput::changed);
        for (const QString &edit : edits) {
            type(input, edit);
        }
        QTEST(input.amountText(), "amountText");
        QTEST(input.percentText(), "percentText");
        QFETCH(double, amount);
        QFETCH(double, percent);
        // Compared with a tolerance, because a percent such as 10 / 3 has no exact double.
        QVERIFY(qAbs(input.amount() - amount) < 1e-9);
        QVERIFY(qAbs(input.percent() - percent) < 1e-9);
        QList<int> selectAll;
        for (const auto &arguments : selected) {
            selectAll.append(arguments.constFirst().toInt());
        }
        QTEST(selectAll, "selectAll");
        // One change for each edit, even one that was capped or unreadable; with a base of 0 the
        // edits are refused and report nothing.
        QCOMPARE(changed.size(), base > 0 ? edits.size() : 0);
        QCOMPARE(input.enabled(), base > 0);
    }

    void aNewBaseKeepsThePercent()
    {
        DiscountInput input(10, true);
        input.editPercent(u"10"_s);
        QSignalSpy changed(&input, &DiscountInput::changed);
        // Ten percent of 10 was 1; with the base at 120 the percent holds and the amount follows
        // to 12.
        input.setBase(120);
        QCOMPARE(input.amount(), 12.0);
        QCOMPARE(input.amountText(), u"12.00"_s);
        // The typed 10 now reads 10.00, since a new base rewrites the edited field as well.
        QCOMPARE(input.percentText(), u"10.00"_s);
        // Set from code, not an edit.
        QCOMPARE(changed.size(), 0);
        input.setBase(0);
        QVERIFY(!input.enabled());
        QCOMPARE(input.amountText(), u"0.00"_s);
    }

    void firstFocusAndAllowance()
    {
        DiscountInput input(300, false);
        input.editAmount(u"12.50"_s);
        // True once for each field, independent of the other; the second call for the percent
        // field gives false.
        QVERIFY(input.focusFirstTime(DiscountInput::PercentField));
        QVERIFY(input.focusFirstTime(DiscountInput::AmountField));
        QVERIFY(!input.focusFirstTime(DiscountInput::PercentField));
        input.setAllowed(false);
        // With the discount no longer allowed the edit is ignored, and 12.50 stays in force.
        input.editAmount(u"20"_s);
        QCOMPARE(input.amount(), 12.5);
    }

    void discountFieldsSelectZeroAfterAnUnreadableEntryAndWholeOnATap()
    {
        // Declared before the harness, so the harness and the view bound to this input are
        // destroyed first.
        DiscountInput input(300, false);
        ViewHarness harness;
        // The input is handed over as a required property, so both fields edit the same object: 10
        // of 300 in the one shows as 3.33 in the other.
        QQuickItem *fields = harness.loadData(R"(
            import QtQuick
            import VexaSell.Pos
            Column {
                id: fields
                required property DiscountInput input
                width: 300
                DiscountField { objectName: "amount"; width: 300; input: fields.input; field: DiscountInput.AmountField; suffix: "SAR" }
                DiscountField { objectName: "percent"; width: 300; input: fields.input; field: DiscountInput.PercentField; suffix: "%" }
            })",
                                              {{u"input"_s, QVariant::fromValue(&input)}});
        QVERIFY2(fields, qPrintable(harness.warnings().join(u"\n"_s)));
        QQuickItem *amount = harness.find(u"amount"_s);
        QQuickItem *percent = harness.find(u"percent"_s);
        const auto selected = [](QQuickItem *field) { return field->property("selectedText").toString(); };

        QVERIFY(harness.typeText(u"amount"_s, u"10"_s));
        QCOMPARE(percent->property("text").toString(), u"3.33"_s);
        // Letters never go in, and say so; a lone point comes back as a selected zero, which the next key
        // replaces.
        QVERIFY(harness.typeText(u"amount"_s, u"x."_s));
        // The x is stopped by the filter, while the point passes it and then fails to parse.
        QCOMPARE(amount->property("refusal").toString(), localizedFormat(u"figure_refused_format"_s, {u"x"_s}));
        QCOMPARE(amount->property("text").toString(), u"0.00"_s);
        // Waited for, as the selection may follow the text later in the event loop.
        QTRY_COMPARE(selected(amount), u"0.00"_s);
        QCOMPARE(percent->property("text").toString(), u"0.00"_s);
        // The 6 replaces the selected 0.00 instead of being added to it, and 6 of 300 is 2
        // percent.
        QTest::keyClick(&harness.window(), Qt::Key_6);
        QCOMPARE(amount->property("text").toString(), u"6"_s);
        QCOMPARE(percent->property("text").toString(), u"2.00"_s);

        // A click selects the whole figure at once, zero or not, also in the field that has the keys.
        QVERIFY(harness.click(u"percent"_s));
        QCOMPARE(selected(percent), u"2.00"_s);
        // The second click lands in a field that already has the focus; the figure must stay
        // selected rather than give way to a cursor.
        QVERIFY(harness.click(u"percent"_s));
        QCOMPARE(selected(percent), u"2.00"_s);
        // Five percent of 300 is 15.00; the 5 standing alone shows that the selected 2.00 was
        // replaced.
        QTest::keyClick(&harness.window(), Qt::Key_5);
        QCOMPARE(percent->property("text").toString(), u"5"_s);
        QCOMPARE(amount->property("text").toString(), u"15.00"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void quantityButtons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("step");
        // The maximum matters just to the r steps, which act on a returned quantity; the plain
        // steps are not given it.
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty plus") << QString() << u"+"_s << 0.0 << u"1.0"_s;
        // An empty field counts as 0, and minus stops at 0 without going negative.
        QTest::newRow("empty minus") << QString() << u"-"_s << 0.0 << u"0.0"_s;
        QTest::newRow("zero minus") << u"0.0"_s << u"-"_s << 0.0 << u"0.0"_s;
        QTest::newRow("99 plus") << u"99.0"_s << u"+"_s << 0.0 << u"100.0"_s;
        // The step is 1 and leaves the fraction alone: 1.25 becomes 2.25.
        QTest::newRow("1.25 plus") << u"1.25"_s << u"+"_s << 0.0 << u"2.25"_s;
        // Plus stops at the maximum, so 3 of 3 stays 3.
        QTest::newRow("returned 3 plus at 3") << u"3.0"_s << u"r+"_s << 3.0 << u"3.0"_s;
        QTest::newRow("returned 1 minus") << u"1.0"_s << u"r-"_s << 3.0 << u"1.0"_s;
        // Minus stops at 1 for a returned quantity, and a figure already below 1 is left as it is,
        // not raised.
        QTest::newRow("returned 0.5 minus") << u"0.5"_s << u"r-"_s << 3.0 << u"0.5"_s;
        QTest::newRow("returned 2 minus") << u"2.0"_s << u"r-"_s << 3.0 << u"1.0"_s;
        // Empty gives 1.0 here, unlike the plain minus, which gives 0.0.
        QTest::newRow("returned empty minus") << QString() << u"r-"_s << 3.0 << u"1.0"_s;
    }

    void quantityButtons()
    {
        QFETCH(QString, text);
        QFETCH(QString, step);
        QFETCH(double, maximum);
        // The callables are keyed by the step column; at() throws on a step that has no entry, so
        // a mistyped row cannot pass.
        const std::map<QString, std::function<QString()>> steps{
            {u"+"_s, [&] { return QuantityInput::increased(text); }},
            {u"-"_s, [&] { return QuantityInput::decreased(text); }},
            {u"r+"_s, [&] { return QuantityInput::increasedReturned(text, maximum); }},
            {u"r-"_s, [&] { return QuantityInput::decreasedReturned(text, maximum); }},
        };
        QTEST(steps.at(step)(), "result");
    }

    void returnedQuantityMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Built from the maximum of 2 that the test passes; zero gets the same message as a figure
        // above the maximum.
        const QString above = localizedFormat(u"invalid_entered_qty_message"_s, {u"2.0"_s});
        QTest::newRow("above") << u"2.5"_s << above;
        QTest::newRow("zero") << u"0"_s << above;
        QTest::newRow("two points") << u"1..2"_s << localized(u"invalid_entered_qty"_s);
        QTest::newRow("empty") << QString() << localized(u"qty_required"_s);
        QTest::newRow("the maximum") << u"2"_s << QString();
    }

    void returnedQuantityMessages()
    {
        QFETCH(QString, text);
        // No error arrives as an empty optional, which value_or turns into the empty text expected
        // for the maximum itself.
        QTEST(QuantityInput::returnedQuantityError(text, 2).value_or(QString()), "message");
    }

    void amountFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowNegative");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("reported");
        QTest::addColumn<QString>("submitted");
        QTest::newRow("zero") << u"0"_s << false << true << 0.0 << u"0.00"_s;
        // Blanks around a figure are ignored here, though DecimalText::parse refuses a leading
        // one.
        QTest::newRow("seven") << u" 7 "_s << false << true << 7.0 << u"7.00"_s;
        // Refusal affects the message alone: the value -3 is still reported and written back with
        // two decimals.
        QTest::newRow("negative refused") << u"-3"_s << false << false << -3.0 << u"-3.00"_s;
        QTest::newRow("negative allowed") << u"-3"_s << true << true << -3.0 << u"-3.00"_s;
        // Where the text cannot be read, the fallback of 1.5 that the test passes in is reported
        // and written.
        QTest::newRow("not a number") << u"abc"_s << true << false << 1.5 << u"1.50"_s;
        QTest::newRow("empty") << QString() << false << false << 1.5 << u"1.50"_s;
        QTest::newRow("Arabic digits") << u"٤٫٥"_s << false << true << 4.5 << u"4.50"_s;
    }

    void amountFields()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowNegative);
        QFETCH(bool, valid);
        QCOMPARE(PosControls::amountError(text, allowNegative), valid ? QString() : localized(u"invalid_amount"_s));
        QCOMPARE(PosControls::amountError(text, allowNegative, u"Too low"_s), valid ? QString() : u"Too low"_s);
        QTEST(PosControls::reportedAmount(text, 1.5), "reported");
        QTEST(PosControls::submittedAmountText(text, 1.5), "submitted");
        // An emptied field with a message of its own for it; one that reports minus infinity keeps its text.
        QCOMPARE(PosControls::amountError(u" "_s, false, u"Too low"_s, u"Required"_s), u"Required"_s);
        // A lone point is unreadable but not empty, so it gets the message for a wrong figure.
        QCOMPARE(PosControls::amountError(u"."_s, false, u"Too low"_s, u"Required"_s), u"Too low"_s);
        QCOMPARE(PosControls::submittedAmountText(QString(), -qInf()), QString());
    }

    void everyFieldRefusesBeyondTheCeiling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the ceiling") << u"999999999.99"_s << false;
        // The ceiling plus 0.01, the smallest step that two decimals allow.
        QTest::newRow("a cent beyond") << u"1000000000"_s << true;
        QTest::newRow("1e23 in digits") << u"1"_s + QString(23, u'0') << true;
        QTest::newRow("twenty nines") << QString(20, u'9') << true;
    }

    /// One ceiling and one message for every amount and quantity field, negative amounts too; a refused
    /// number is never written back as a figure.
    void everyFieldRefusesBeyondTheCeiling()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        const QString ceiling = refused ? u"The most this field takes is 999999999.99."_s : QString();
        QCOMPARE(Money::ceilingMessage(), u"The most this field takes is 999999999.99."_s);
        QCOMPARE(PosControls::amountError(text, false), ceiling);
        QCOMPARE(PosControls::amountError(u"-"_s + text, true), ceiling);
        QCOMPARE(PosControls::submittedAmountText(text), refused ? text : u"999999999.99"_s);
        // With no decimals asked for, the text comes back as typed in each row: the ceiling has a
        // fraction that must not be rounded away, the others are refused.
        QCOMPARE(PosControls::submittedAmountText(text, 0, 0), text);
        QCOMPARE(QuantityInput::quantityError(text).value_or(QString()), ceiling);
        // The maximum of 2e9 lies above the ceiling, so 1000000000 must be stopped by the ceiling.
        // The longer figures exceed both, and the ceiling's message still comes first.
        QCOMPARE(QuantityInput::returnedQuantityError(text, 2e9).value_or(QString()), ceiling);
        QCOMPARE(LossOfSalesForm::quantityError(text), ceiling);
        QCOMPARE(LossOfSalesForm::formattedQuantity(text), refused ? text : u"999999999.99"_s);
        // A count's field speaks of a count: the most it counts is a whole number.
        QCOMPARE(PosControls::countError(text),
                 refused ? u"The most this field counts is 999999999."_s : localized(u"invalid_count"_s));
        // The transaction's discount, either field: the refused figure stays as typed, the other field is
        // left blank rather than shown overflowed, and the discount is not taken.
        for (const auto field : {DiscountInput::AmountField, DiscountInput::PercentField}) {
            // There is no cap at the base of 0.22, so the ceiling's own figure is still taken
            // although it lies far above that base.
            DiscountInput input(0.22, false);
            // A valid discount goes in first, so that a refused figure can be shown to leave it at
            // 0.11.
            input.editAmount(u"0.11"_s);
            type(input, (field == DiscountInput::AmountField ? u"a:"_s : u"p:"_s) + text);
            QCOMPARE(input.refusal(), ceiling);
            if (refused) {
                QCOMPARE(field == DiscountInput::AmountField ? input.amountText() : input.percentText(), text);
                QCOMPARE(field == DiscountInput::AmountField ? input.percentText() : input.amountText(), QString());
                QCOMPARE(input.amount(), 0.11);
            }
        }
    }

    void wholeNumberFieldsStayWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("submitted");
        QTest::newRow("a count") << u"4"_s << u"4"_s;
        QTest::newRow("leading zeros") << u"004"_s << u"4"_s;
        QTest::newRow("Arabic digits") << u"٤"_s << u"4"_s;
        // An empty text falls back to the 0 passed by the test and is written without decimals.
        QTest::newRow("empty") << QString() << u"0"_s;
        QTest::newRow("a fraction stays to be refused") << u"4.5"_s << u"4.5"_s;
        // The point is dropped since nothing follows it; 4.5 above keeps its fraction and is not
        // rounded to a count.
        QTest::newRow("a whole number with its point") << u"4."_s << u"4"_s;
    }

    /// Enter in a field of counts writes no decimals: "4" never becomes "4.00".
    void wholeNumberFieldsStayWhole()
    {
        QFETCH(QString, text);
        QTEST(PosControls::submittedAmountText(text, 0, 0), "submitted");
    }

    void numberFieldsTakeTheArabicKeyboardsDigits_data()
    {
        // The objectName of the field to type into: plain takes no negatives, signed does.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The key named in the refusal; empty when the whole text went in.
        QTest::addColumn<QString>("refused");
        const QString none;
        QTest::newRow("point") << u"plain"_s << u"4.50"_s << u"4.50"_s << none;
        QTest::newRow("Arabic") << u"plain"_s << u"٤٫٥٠"_s << u"4.50"_s << none;
        // Arabic digits with a Latin point: digits and separator are converted independently of
        // each other.
        QTest::newRow("Eastern Arabic") << u"plain"_s << u"۴.۵"_s << u"4.5"_s << none;
        // What the filter keeps out is said, the last refused key named, never dropped silently.
        QTest::newRow("an exponent") << u"plain"_s << u"1e23"_s << u"123"_s << u"e"_s;
        // A letter and three signs are refused, and the message names the last of them, the plus.
        QTest::newRow("letters and signs") << u"plain"_s << u"11a--+"_s << u"11"_s << u"+"_s;
        QTest::newRow("second point") << u"plain"_s << u"1.2.3"_s << u"1.23"_s << u"."_s;
        // The refused separator is named as typed, not as the point it would have become.
        QTest::newRow("second Arabic separator") << u"plain"_s << u"١٫٢٫٣"_s << u"1.23"_s << u"٫"_s;
        // The separator is refused as a single key, but the digits around it still go in and form
        // 1000.
        QTest::newRow("Arabic thousands separator") << u"plain"_s << u"١٬٠٠٠"_s << u"1000"_s << u"٬"_s;
        QTest::newRow("minus") << u"plain"_s << u"-3"_s << u"3"_s << u"-"_s;
        QTest::newRow("minus where negatives are taken") << u"signed"_s << u"-٣"_s << u"-3"_s << none;
        // Even where negatives are taken, a minus after a digit is refused.
        QTest::newRow("minus inside") << u"signed"_s << u"3-"_s << u"3"_s << u"-"_s;
    }

    /// The figure field's filter under the client's own Arabic locale (that of the sign-in screen's
    /// choice): what it takes it shows in 0-9, what it keeps out it refuses in words at the field until the
    /// figure is typed anew.
    void numberFieldsTakeTheArabicKeyboardsDigits()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refused);
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        // Restores English on each way out, including the early return of a failed check. The
        // harness is declared later and so is destroyed before the language changes back.
        const auto english = qScopeGuard([this] { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); });
        // Confirms that the locale really uses the Arabic separator; under another locale the rows
        // would prove nothing about it.
        QCOMPARE(QLocale().decimalPoint(), u"٫"_s);
        ViewHarness harness;
        QQuickItem *fields = harness.loadData(R"(
            import QtQuick
            import VexaSell.Widgets
            Column {
                width: 300
                NumberField { objectName: "plain"; width: 300 }
                NumberField { objectName: "signed"; width: 300; allowNegative: true }
            })");
        QVERIFY2(fields, qPrintable(harness.warnings().join(u"\n"_s)));
        QQuickItem *input = harness.find(field);
        QVERIFY(harness.typeText(field, typed));
        QTEST(input->property("text").toString(), "shown");
        QVERIFY(input->property("acceptableInput").toBool());
        // The signed field words its refusal differently, so the expected text depends on the
        // field.
        const auto refusalOf = [&field](const QString &key) {
            return localizedFormat(field == "signed"_L1 ? u"signed_figure_refused_format"_s
                                                        : u"figure_refused_format"_s,
                                   {key});
        };
        const QString refusal = refused.isEmpty() ? QString() : refusalOf(refused);
        QCOMPARE(input->property("refusal").toString(), refusal);
        // A screen reader gets the same words through the accessible description; when nothing is
        // refused both are empty.
        QCOMPARE(QAccessible::queryAccessibleInterface(input)->text(QAccessible::Description), refusal);
        // A figure typed anew over the whole text takes the words back, as leaving the field does.
        QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&harness.window(), Qt::Key_7);
        QCOMPARE(input->property("text").toString(), u"7"_s);
        QCOMPARE(input->property("refusal").toString(), QString());
        // A refused key leaves the 7 in place and brings the message back.
        QTest::keyClick(&harness.window(), Qt::Key_X);
        QCOMPARE(input->property("text").toString(), u"7"_s);
        QCOMPARE(input->property("refusal").toString(), refusalOf(u"x"_s));
        // The focus moves to the other of the two fields, and that alone must take the refusal
        // back.
        harness.find(field == "signed"_L1 ? u"plain"_s : u"signed"_s)->forceActiveFocus();
        QCOMPARE(input->property("refusal").toString(), QString());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    /// The titled amount field of the payment entry, the shifts and the return: its message once typed
    /// in, what each edit reports, and the two decimals written on Enter.
    void theTitledAmountFieldsRule()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        const auto english = qScopeGuard([this] { m_environment.localizations().updateLanguageAndReloadApp(u"en"_s); });
        ViewHarness harness;
        // Two fields push into one reports list, so its last entry belongs to whichever was edited
        // last; the count field reports nowhere.
        QQuickItem *fields = harness.loadData(R"(
            import QtQuick
            import VexaSell.Widgets
            Column {
                id: fields
                width: 300
                property var reports: []
                POSAmountWidget {
                    objectName: "amount"; width: 300; title: "Amount"; currencyText: "SAR"
                    onEdited: (value, text) => fields.reports.push(value)
                }
                POSAmountWidget {
                    objectName: "opening"; width: 300; title: "Opening"; text: "100.00"
                    nullValue: -Infinity; emptyMessage: "Required"
                    onEdited: (value, text) => fields.reports.push(value)
                }
                POSAmountWidget { objectName: "count"; width: 300; title: "Invoices"; radixCount: 0 }
            })");
        QVERIFY2(fields, qPrintable(harness.warnings().join(u"\n"_s)));
        // A hidden message label reads as no message, and so does a label that is not found.
        const auto message = [&harness](const QString &name) {
            QQuickItem *label = harness.find(name + u"Error"_s);
            return label && label->isVisible() ? label->property("text").toString() : QString();
        };
        // Needs an earlier edit, because constLast must not be called on an empty list.
        const auto lastReport = [fields] { return fields->property("reports").toList().constLast().toDouble(); };
        QCOMPARE(message(u"amount"_s), QString()); // not typed in yet

        QVERIFY(harness.typeText(u"amount"_s, u"٤٫٥"_s));
        QCOMPARE(harness.find(u"amount"_s)->property("text").toString(), u"4.5"_s);
        QCOMPARE(lastReport(), 4.5);
        QCOMPARE(message(u"amount"_s), QString());
        // Enter rewrites the typed 4.5 with two decimals.
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QCOMPARE(harness.find(u"amount"_s)->property("text").toString(), u"4.50"_s);

        // The lone separator replaces the 4.50 and cannot be read, so the message appears and 0.0
        // is reported.
        QVERIFY(harness.typeText(u"amount"_s, u"٫"_s));
        QTRY_COMPARE(message(u"amount"_s), localized(u"invalid_amount"_s));
        QCOMPARE(lastReport(), 0.0);
        // Enter writes the reported 0.0 as 0.00, a valid amount, and the message goes away.
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QCOMPARE(harness.find(u"amount"_s)->property("text").toString(), u"0.00"_s);
        QCOMPARE(message(u"amount"_s), QString());

        // Emptied, the opening amount says it is required and reports minus infinity, which Enter keeps.
        QVERIFY(harness.typeText(u"opening"_s, u"5"_s));
        // A key typed and deleted again empties the field through an edit, which is what brings
        // out the message and the report.
        QTest::keyClick(&harness.window(), Qt::Key_Backspace);
        QCOMPARE(message(u"opening"_s), u"Required"_s);
        QCOMPARE(lastReport(), -qInf());
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QCOMPARE(harness.find(u"opening"_s)->property("text").toString(), QString());

        // A count's field speaks of counts.
        QVERIFY(harness.typeText(u"count"_s, u"١٫٥"_s));
        // 1.5 reads as a number but is not whole, so the field refuses it as a count.
        QCOMPARE(message(u"count"_s), localized(u"invalid_count"_s));
        // One above the largest count, 999999999.
        QVERIFY(harness.typeText(u"count"_s, u"1000000000"_s));
        QCOMPARE(message(u"count"_s), localizedFormat(u"count_above_ceiling_format"_s, {u"999999999"_s}));

        // The owner's refusal stands in place of the field's own until the owner takes it back.
        harness.find(u"amount"_s)->setProperty("invalidText", u"Enter at most 72.00 for Cash."_s);
        QCOMPARE(message(u"amount"_s), u"Enter at most 72.00 for Cash."_s);
        // The field still holds 0.00, which is valid, so taking the owner's text back leaves no
        // message.
        harness.find(u"amount"_s)->setProperty("invalidText", QString());
        QCOMPARE(message(u"amount"_s), QString());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void textFieldsSelectorsAndDates()
    {
        // Blanks alone count as an empty field.
        QCOMPARE(PosControls::fieldError(u"   "_s), localized(u"empty_field"_s));
        // The limit of 500 characters is inclusive: 500 pass and 501 are refused.
        QCOMPARE(PosControls::fieldError(QString(500, u'x')), QString());
        QCOMPARE(PosControls::fieldError(QString(501, u'x')), localized(u"max_length_is"_s) + u"500"_s);
        // Choosing what is already selected clears it, a different choice is taken, and an empty
        // list of choices keeps the selection.
        QCOMPARE(PosControls::selectorOutcome(u"A"_s, true, {u"A"_s}), PosControls::ClearSelection);
        QCOMPARE(PosControls::selectorOutcome(u"A"_s, true, {u"B"_s}), PosControls::TakeChoice);
        QCOMPARE(PosControls::selectorOutcome(QString(), false, {u"B"_s}), PosControls::TakeChoice);
        QCOMPARE(PosControls::selectorOutcome(u"A"_s, true, {}), PosControls::KeepSelection);
        // The first day of the year before, at midnight: March 2025 gives 1 January 2024.
        QCOMPARE(PosControls::firstSelectableDate(QDate(2025, 3, 15)), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    }

    void unitCounts()
    {
        // Given with sizes 1, 10 and 5 but listed by falling size: Box in row 0, Strip in row 1,
        // Piece in row 2. The row numbers below rely on it.
        const QList<ItemUnitOfMeasurement> units{{u"I"_s, u"Piece"_s, 1}, {u"I"_s, u"Box"_s, 10}, {u"I"_s, u"Strip"_s, 5}};
        LineUnitsModel model(units, {});
        // Watches the model during the whole test and reports breaches of the item model's rules
        // as test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.data(model.index(0), LineUnitsModel::UnitNameRole).toString(), u"Box"_s);
        QCOMPARE(model.data(model.index(2), LineUnitsModel::UnitNameRole).toString(), u"Piece"_s);
        QSignalSpy validity(&model, &LineUnitsModel::validChanged);

        model.setCountText(0, u"2"_s);
        // One bad count makes the whole model invalid, although Box holds a good 2.
        model.setCountText(2, u"-1"_s);
        QVERIFY(!model.valid());
        // A count's refusal speaks of a count.
        QCOMPARE(model.data(model.index(2), LineUnitsModel::ErrorRole).toString(), localized(u"invalid_count"_s));
        // An empty field elsewhere does not hide the mistake; correcting it enables saving at once.
        model.setCountText(1, QString());
        QVERIFY(!model.valid());
        // No total is offered while a count is wrong.
        QCOMPARE(model.counts(), std::nullopt);
        model.setCountText(2, u"3"_s);
        QVERIFY(model.valid());
        // Two signals: to invalid at -1 and back at 3. The empty Strip in between changes nothing,
        // so it sends none.
        QCOMPARE(validity.size(), 2);
        // 2 boxes of 10, no strips and 3 pieces: 20 + 0 + 3 = 23.
        QCOMPARE(model.counts()->total, 23.0);
        // The empty Strip is listed with 0, not left out.
        QCOMPARE(model.counts()->perUnit, (QMap<QString, int>{{u"Box"_s, 2}, {u"Strip"_s, 0}, {u"Piece"_s, 3}}));
        model.setCountText(1, u"1.5"_s);
        QVERIFY(!model.valid());
        // This figure would not fit in a 32-bit int, the type in which the counts per unit are
        // returned.
        model.setCountText(1, u"99999999999"_s);
        QVERIFY(!model.valid());
        // Beyond the ceiling a count is refused in its words; the largest count within it is taken.
        model.setCountText(1, u"1000000000"_s);
        QVERIFY(!model.valid());
        QCOMPARE(model.data(model.index(1), LineUnitsModel::ErrorRole).toString(),
                 u"The most this field counts is 999999999."_s);
        model.setCountText(1, u"999999999"_s);
        QVERIFY(model.valid());

        // The counts of the last save fill a dialog opened again; all fields empty save 0.
        LineUnitsModel reopened(units, {{u"Box"_s, 2}, {u"Piece"_s, 3}});
        QCOMPARE(reopened.data(reopened.index(0), LineUnitsModel::CountTextRole).toString(), u"2"_s);
        // Strip has no saved count and shows an empty field, not 0.
        QCOMPARE(reopened.data(reopened.index(1), LineUnitsModel::CountTextRole).toString(), QString());
        // With all fields empty the model is valid, so counts() holds a value and can be
        // dereferenced.
        QCOMPARE(LineUnitsModel(units, {}).counts()->total, 0.0);
    }
};

// The fields are Qt Quick items and need a GUI application, which QTEST_MAIN creates before the
// slots run.
QTEST_MAIN(TestPosInputs)
#include "tst_pos_inputs.moc"
