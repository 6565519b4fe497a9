/*
 * Drives the controllers and models behind the loading button, the type-ahead field, the phone
 * number field and the date-time picker through their own methods and signals, with no view
 * loaded. A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same
 * name once for each row, where QFETCH reads the columns by name and type. The button tests depend
 * on real timers, so they spin the event loop and use shortened timings. One test environment is
 * shared by all slots, so a language changed in one of them has to be put back there.
 */
#include "app/core/app_localizations.h"
#include "controls/auto_complete_model.h"
#include "controls/date_time_picker_model.h"
#include "controls/mobile_number_controller.h"
#include "controls/rounded_loading_button_controller.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
using ButtonState = RoundedLoadingButtonController::ButtonState;

/// Short timings keep the order of the steps and make them easy to tell apart.
RoundedLoadingButtonController::Timings shortTimings()
{
    // The fixed waits in the tests below are tied to the 40 ms squeeze: 45 ms and 60 ms are both
    // just longer than it. Raise the squeeze and those waits have to grow too, or they end before
    // the moment they check.
    return {.squeeze = 40ms, .successShown = 60ms, .afterSuccess = 40ms, .errorShown = 80ms, .labelDelay = 30ms};
}

} // namespace

class TestWidgetControls : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // The outcome is a string because a bool could not express the third case, an action that
    // throws. A returned false and an exception expect the same states; they differ in the message
    // that the exception leaves in the log.
    void loadingButtonCycles_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("withOnSuccess");
        QTest::addColumn<QList<ButtonState>>("states");
        QTest::newRow("success") << u"true"_s << false << QList<ButtonState>{ButtonState::Loading, ButtonState::Success, ButtonState::Idle};
        QTest::newRow("success with a follow-up") << u"true"_s << true
                                                  << QList<ButtonState>{ButtonState::Loading, ButtonState::Success, ButtonState::Idle};
        QTest::newRow("failure") << u"false"_s << false << QList<ButtonState>{ButtonState::Loading, ButtonState::Error, ButtonState::Idle};
        QTest::newRow("thrown") << u"throw"_s << false << QList<ButtonState>{ButtonState::Loading, ButtonState::Error, ButtonState::Idle};
    }

    // Runs one whole cycle per row with three taps in it, and records every state change, so that
    // both the order of the states and the single run of the action can be checked at the end.
    void loadingButtonCycles()
    {
        QFETCH(QString, outcome);
        QFETCH(bool, withOnSuccess);
        QFETCH(QList<ButtonState>, states);
        RoundedLoadingButtonController button;
        button.setTimings(shortTimings());
        int runs = 0;
        // The action is a coroutine that reads its captures again after the sleep. The stored
        // lambda and the locals it refers to must therefore stay alive until the coroutine has
        // ended.
        button.setAction([&]() -> QCoro::Task<bool> {
            ++runs;
            co_await QCoro::sleepFor(10ms);
            if (outcome == "throw"_L1) {
                throw std::runtime_error("server went away");
            }
            co_return outcome == "true"_L1;
        });
        // Stays empty until the follow-up runs, so a follow-up that never comes fails the last
        // comparison just as one that comes in the wrong state does.
        std::optional<ButtonState> stateAtFollowUp;
        if (withOnSuccess) {
            button.setOnSuccess([&] { stateAtFollowUp = button.state(); });
        }
        QSignalSpy resets(&button, &RoundedLoadingButtonController::resetRequested);
        // This has to be registered before the tap, since it covers messages that come later. Qt
        // Test also fails the row if the expected message never arrives, so the row proves that
        // the exception is passed on.
        if (outcome == "throw"_L1) {
            // After the error cycle the exception still reaches the uncaught-error handler.
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"server went away"_s));
        }

        QList<ButtonState> seen;
        // The slot reads the state at the moment of the signal. Connected before the first tap, it
        // also catches the change to Loading, which comes while tap() is still running.
        connect(&button, &RoundedLoadingButtonController::stateChanged, &button, [&] { seen.append(button.state()); });
        button.tap();
        // The label is hidden before tap() returns. The wait for a visible label further down
        // needs this: otherwise it would pass at once, before the cycle had run.
        QVERIFY(!button.labelVisible());
        button.tap(); // a second tap while squeezing or loading runs nothing more
        // The squeeze takes 40 ms and the action sleeps 10 ms more, so the cycle cannot leave
        // Loading before about 50 ms. A tap after 45 ms still finds the button busy.
        QTest::qWait(45); // a third tap comes later, during the squeeze or the load
        button.tap();
        // The label comes back as the last step of a cycle, after the reset, so the run count, the
        // states and the reset count are final once this wait ends.
        QTRY_VERIFY_WITH_TIMEOUT(button.labelVisible(), TestWaits::Bound);
        QCOMPARE(runs, 1);
        QCOMPARE(seen, states);
        QCOMPARE(button.state(), ButtonState::Idle);
        QCOMPARE(resets.size(), 1);
        if (withOnSuccess) {
            QCOMPARE(stateAtFollowUp, std::optional(ButtonState::Success));
        }
    }

    // Writes the signals and the follow-up into one list, because separate spies would count them
    // but could not show their order relative to each other.
    void followUpGrowsTheButtonBackBeforeTheReset()
    {
        RoundedLoadingButtonController button;
        button.setTimings(shortTimings());
        // This action returns without suspending, so the order checked below does not depend on a
        // pause inside the action.
        button.setAction([]() -> QCoro::Task<bool> { co_return true; });
        QStringList steps;
        button.setOnSuccess([&] { steps.append(u"follow-up"_s); });
        connect(&button, &RoundedLoadingButtonController::stateChanged, &button,
                [&] { steps.append(RoundedLoadingButtonController::stateText(button.state())); });
        connect(&button, &RoundedLoadingButtonController::resetRequested, &button, [&] { steps.append(u"reset"_s); });
        connect(&button, &RoundedLoadingButtonController::labelVisibleChanged, &button,
                [&] { steps.append(button.labelVisible() ? u"label shown"_s : u"label hidden"_s); });
        button.tap();
        QTRY_VERIFY(button.labelVisible());
        // The follow-up runs while the state is still success, and the reset comes once the button
        // is idle again. Code in a follow-up can thus rely on the success state, and code on the
        // reset signal on the idle one.
        QCOMPARE(steps, (QStringList{u"ButtonState.loading"_s, u"label hidden"_s, u"ButtonState.success"_s, u"follow-up"_s,
                                     u"ButtonState.idle"_s, u"reset"_s, u"label shown"_s}));
    }

    // Deletes the button while its action is suspended. The coroutine must still run to its end,
    // and what follows it in the controller must notice that the button is gone.
    void buttonGoneDuringTheActionIsLeftAlone()
    {
        // Created on the heap so that the test can end its life in the middle of a cycle; the
        // delete below is what frees it.
        auto *button = new RoundedLoadingButtonController;
        button->setTimings(shortTimings());
        bool started = false;
        bool finished = false;
        button->setAction([&]() -> QCoro::Task<bool> {
            started = true;
            co_await QCoro::sleepFor(30ms);
            finished = true;
            co_return true;
        });
        button->tap();
        // Without this wait the button could go before the action had begun, and there would be no
        // running coroutine left to test.
        QTRY_VERIFY(started);
        delete button;
        QTRY_VERIFY(finished);
        QTest::qWait(200); // the time for a late touch of the deleted button to fail
    }

    // Calls the state methods directly and never enters the event loop in between, so each of them
    // has to change the state before it returns.
    void outsideControlAndStateText()
    {
        RoundedLoadingButtonController button;
        button.start();
        QCOMPARE(button.state(), ButtonState::Loading);
        button.success();
        QCOMPARE(button.state(), ButtonState::Success);
        button.stop();
        QCOMPARE(button.state(), ButtonState::Idle);
        button.error();
        QCOMPARE(RoundedLoadingButtonController::stateText(button.state()), u"ButtonState.error"_s);
        button.tap(); // a tap starts only an idle button
        QCOMPARE(button.state(), ButtonState::Error);
        // No timings were set in this test, so these are the controller's defaults, given as whole
        // milliseconds.
        QCOMPARE(button.squeezeDuration(), 500);
        QCOMPARE(button.borderDuration(), 250);
    }

    // A button without an action reports through the squeezed signal instead. The test counts that
    // signal over repeated taps, starts and stops.
    void plainButtonRunsItsActionOncePerSqueeze()
    {
        RoundedLoadingButtonController button;
        button.setTimings(shortTimings());
        QSignalSpy squeezed(&button, &RoundedLoadingButtonController::squeezed);
        button.tap();
        QCOMPARE(button.state(), ButtonState::Loading);
        QVERIFY(button.labelVisible()); // a plain button's view shows its spinner by the state
        button.tap();
        // The second tap and this start fall into the squeeze that is already running. They must
        // neither restart it nor queue another, so one signal is expected for all three calls.
        button.start();
        QTRY_COMPARE(squeezed.size(), 1);
        button.start(); // already squeezed: nothing runs again
        QTest::qWait(60); // the time a second squeeze would take: none may come
        QCOMPARE(squeezed.size(), 1);

        button.stop(); // stopped during the squeeze, the action never runs
        // Nothing runs the event loop between this tap and the stop below, so the stop is sure to
        // come before the 40 ms squeeze can finish.
        button.tap();
        button.stop();
        QTest::qWait(60); // the time the stopped squeeze would take: nothing may run
        QCOMPARE(squeezed.size(), 1);
        // A stopped squeeze must not block the next one. The count goes from 1 to 2, which also
        // shows that the stopped squeeze added nothing late.
        button.start();
        QTRY_COMPARE(squeezed.size(), 2);
    }

    // The settled column is an index into the full option list, not into the shown rows, and -1
    // means that no option was taken. For example, "FEN" shows one row, but its index is 2, the
    // place of Brufen among all the options.
    void typeAheadOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("settled");
        const QStringList all{u"Pan"_s, u"Panadol"_s, u"Brufen"_s, u"Panadol Extra"_s};
        QTest::newRow("empty shows all") << all << QString() << all << -1;
        // Left empty, a field takes no option, even the only one (a batch, a sales person).
        QTest::newRow("empty with one option") << QStringList{u"B-1"_s} << QString() << QStringList{u"B-1"_s} << -1;
        QTest::newRow("case ignored, inside a word") << all << u"FEN"_s << QStringList{u"Brufen"_s} << 2;
        // An exact match wins even when other options contain the same text, and case does not
        // count: "pan" shows three rows but settles on index 0.
        QTest::newRow("exact text that is part of others") << all << u"pan"_s << QStringList{u"Pan"_s, u"Panadol"_s, u"Panadol Extra"_s}
                                                           << 0;
        QTest::newRow("exact text of one of two") << all << u"Panadol"_s << QStringList{u"Panadol"_s, u"Panadol Extra"_s} << 1;
        // With two rows left and neither equal to the text, there is no clear choice, so nothing
        // is taken and the typed text stays.
        QTest::newRow("several, none exact") << all << u"ana"_s << QStringList{u"Panadol"_s, u"Panadol Extra"_s} << -1;
        QTest::newRow("none") << all << u"Aspirin"_s << QStringList{} << -1;
    }

    void typeAheadOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QFETCH(int, settled);
        AutoCompleteModel model;
        model.setOptions(options);
        QSignalSpy chosen(&model, &AutoCompleteModel::optionChosen);
        model.setText(text);
        QCOMPARE(model.shownOptions(), shown);
        model.settle();
        // settle() reports exactly once in every row, also with -1 when nothing was taken, so a
        // receiver has to handle that value.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.front().front().toInt(), settled);
        // A taken option replaces the typed text with its own spelling, so "pan" becomes "Pan";
        // without one the text is left as typed.
        QCOMPARE(model.text(), settled >= 0 ? model.options().at(settled) : text);
    }

    // Each check takes its signal out of the spy with takeFirst(), so the next check sees new
    // signals and an empty spy means that nothing was reported since.
    void typeAheadKeyboard()
    {
        AutoCompleteModel model;
        model.setOptions({u"Cash"_s, u"Card"_s, u"Credit"_s});
        QSignalSpy chosen(&model, &AutoCompleteModel::optionChosen);
        model.submit(); // Enter on an empty field takes the first option
        QCOMPARE(chosen.takeFirst().front().toInt(), 0);
        QCOMPARE(model.text(), u"Cash"_s);

        // All three options contain "c", so the highlight starts at 0, wraps backwards to 2, and
        // then goes forward over 0 to 1, which is Card.
        model.setText(u"c"_s);
        QCOMPARE(model.highlightedIndex(), 0);
        model.highlightPrevious();
        QCOMPARE(model.highlightedIndex(), 2);
        model.highlightNext();
        model.highlightNext();
        model.submit();
        QCOMPARE(chosen.takeFirst().front().toInt(), 1);
        QCOMPARE(model.text(), u"Card"_s);

        model.setText(u"zzz"_s);
        // Unlike settle(), which reports -1 when nothing matches, submit() sends no signal at all
        // here.
        model.submit(); // nothing to take: nothing changes
        model.highlightNext();
        QVERIFY(chosen.isEmpty());
        QCOMPARE(model.text(), u"zzz"_s);

        // Of the options, "r" leaves Card and Credit. Row 1 of the shown list is therefore Credit,
        // which has index 2 in the full list, and that is the index reported.
        model.setText(u"r"_s);
        model.select(1); // a tap on the second shown row
        QCOMPARE(chosen.takeFirst().front().toInt(), 2);
        model.settle(); // then the field loses the focus: the taken option stays
        QCOMPARE(chosen.takeFirst().front().toInt(), 2);
    }

    // The region column is the one the text is read in, while numberRegion is the one found from
    // the number. They differ for the international form, where +966 outweighs the given EG.
    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("phoneNumber");
        QTest::addColumn<QString>("numberRegion");
        QTest::addColumn<bool>("valid");
        QTest::newRow("Saudi mobile with trunk 0") << u"0501234567"_s << u"SA"_s << u"+966501234567"_s << u"SA"_s << true;
        QTest::newRow("Saudi mobile with blanks") << u"050 123 4567"_s << u"SA"_s << u"+966501234567"_s << u"SA"_s << true;
        QTest::newRow("international form") << u"+966501234567"_s << u"EG"_s << u"+966501234567"_s << u"SA"_s << true;
        QTest::newRow("Egyptian mobile") << u"01001234567"_s << u"EG"_s << u"+201001234567"_s << u"EG"_s << true;
        // A number that is wrong for its region is still parsed: the leading 0 is dropped and +966
        // put in front, and the result is marked as not valid.
        QTest::newRow("Egyptian number read as Saudi") << u"01001234567"_s << u"SA"_s << u"+9661001234567"_s << u"SA"_s
                                                       << false;
        QTest::newRow("too short") << u"12"_s << u"SA"_s << u"+96612"_s << u"SA"_s << false;
    }

    void phoneNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, region);
        QFETCH(QString, phoneNumber);
        QFETCH(QString, numberRegion);
        QFETCH(bool, valid);
        const std::optional<ParsedPhoneNumber> parsed = PhoneNumbers::parse(text, region);
        // parse() returns an empty optional for text that is no number, so this check has to come
        // before the result is read.
        QVERIFY(parsed);
        QCOMPARE(parsed->phoneNumber, phoneNumber);
        QCOMPARE(parsed->regionCode, numberRegion);
        QCOMPARE(parsed->valid, valid);
        // The national number comes without the trunk 0, so +966 and 501234567 join to the full
        // number with nothing between them.
        QCOMPARE(parsed->dialCode + parsed->nationalNumber, phoneNumber);
        QVERIFY(!PhoneNumbers::parse(u"not a number"_s, region));
    }

    void countryNamesInBothLanguages()
    {
        QCOMPARE(PhoneNumbers::countryName(u"SA"_s, u"en"_s), u"Saudi Arabia"_s);
        QCOMPARE(PhoneNumbers::countryName(u"SA"_s, u"ar"_s), u"المملكة العربية السعودية"_s);
        QCOMPARE(PhoneNumbers::dialCode(u"SA"_s), u"+966"_s);
        QCOMPARE(PhoneNumbers::dialCode(u"EG"_s), u"+20"_s);
        QVERIFY(PhoneNumbers::dialCode(u"QQ"_s).isEmpty());

        const QList<PhoneCountry> arabic = PhoneNumbers::countries(u"ar"_s);
        // A lower bound rather than an exact count, so that a region added to or dropped from the
        // list does not break the test.
        QVERIFY(arabic.size() > 200);
        const auto egypt = std::ranges::find(arabic, u"EG"_s, &PhoneCountry::regionCode);
        QVERIFY(egypt != arabic.end());
        QCOMPARE(egypt->name, u"مصر"_s);
        QCOMPARE(egypt->dialCode, u"+20"_s);
        // Arabic order: a name beginning with alef comes before one beginning with meem.
        const auto jordan = std::ranges::find(arabic, u"JO"_s, &PhoneCountry::regionCode);
        // Both iterators point into the same list, so comparing them compares positions. If Jordan
        // were missing, its iterator would be the end and this check would fail as well.
        QVERIFY(jordan < egypt);
    }

    void mobileNumberField()
    {
        MobileNumberController field;
        QSignalSpy input(&field, &MobileNumberController::inputChanged);
        QCOMPARE(field.regionCode(), u"SA"_s);
        QCOMPARE(field.dialCode(), u"+966"_s);
        QVERIFY(!field.valid());

        field.setText(u"0501234567"_s);
        QVERIFY(field.valid());
        QCOMPARE(input.size(), 1);
        const ParsedPhoneNumber delivered = input.takeFirst().front().value<ParsedPhoneNumber>();
        QCOMPARE(delivered.phoneNumber, u"+966501234567"_s);
        QCOMPARE(delivered.nationalFormat, u"050 123 4567"_s);

        // The code is accepted in lower case and stored in upper case. The typed text stays and is
        // read again for the new country, so 0501234567 now gives +20501234567.
        field.selectCountry(u"eg"_s);
        QCOMPARE(field.regionCode(), u"EG"_s);
        QCOMPARE(field.dialCode(), u"+20"_s);
        QCOMPARE(field.phoneNumber().phoneNumber, u"+20501234567"_s);
        // An unknown region is ignored and the earlier choice stays.
        field.selectCountry(u"QQ"_s);
        QCOMPARE(field.regionCode(), u"EG"_s);

        // An empty field still delivers the region and dial code of the chosen country; an empty
        // phoneNumber is what marks it as unfilled.
        field.setText(QString());
        const ParsedPhoneNumber empty = field.phoneNumber();
        QCOMPARE(empty.regionCode, u"EG"_s);
        QCOMPARE(empty.dialCode, u"+20"_s);
        QVERIFY(empty.phoneNumber.isEmpty());

        field.setLanguageCode(u"ar"_s);
        QCOMPARE(field.countryName(), u"مصر"_s);
        CountryListModel *countries = field.countries();
        // The filter looks at dial codes as well as names, and the names are those of the language
        // set above.
        countries->setFilter(u"+966"_s);
        QCOMPARE(countries->rowCount(), 1);
        QCOMPARE(countries->index(0).data(CountryListModel::NameRole).toString(), u"المملكة العربية السعودية"_s);
        countries->setFilter(u"مصر"_s);
        QCOMPARE(countries->index(0).data(CountryListModel::RegionCodeRole).toString(), u"EG"_s);
    }

    void dateTimePickerStaysInItsRange_data()
    {
        // Range 2024-02-10 09:30 … 2025-03-05 18:15; the picker starts at 2024-05-31 12:45.
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("value");
        QTest::addColumn<QDateTime>("picked");
        const auto at = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); };
        // The picker starts on 31 May and June has 30 days, so the day is cut to 30 instead of
        // running over into July.
        QTest::newRow("day beyond the new month's end") << u"month"_s << 6 << at(2024, 6, 30, 12, 45);
        QTest::newRow("leap day kept to February's end") << u"month"_s << 2 << at(2024, 2, 29, 12, 45);
        // Changing just the year would give 31 May 2025, which is past the maximum. The whole
        // value then becomes the maximum, its time included.
        QTest::newRow("year past the maximum's month") << u"year"_s << 2025 << at(2025, 3, 5, 18, 15);
        QTest::newRow("month before the minimum's") << u"month"_s << 1 << at(2024, 2, 10, 9, 30);
        // Hour 3 is allowed although the minimum is at 09:30, because that time limits the first
        // day of the range and not the later ones.
        QTest::newRow("hour") << u"hour"_s << 3 << at(2024, 5, 31, 3, 45);
        QTest::newRow("minute") << u"minute"_s << 5 << at(2024, 5, 31, 12, 5);
        QTest::newRow("day") << u"day"_s << 1 << at(2024, 5, 1, 12, 45);
    }

    void dateTimePickerStaysInItsRange()
    {
        QFETCH(QString, part);
        QFETCH(int, value);
        QFETCH(QDateTime, picked);
        DateTimePickerModel picker;
        // The seconds here and in the start value are there to be dropped: 12:45:59 becomes 12:45,
        // cut and not rounded up.
        picker.setMinimum(QDateTime(QDate(2024, 2, 10), QTime(9, 30, 20)));
        picker.setMaximum(QDateTime(QDate(2025, 3, 5), QTime(18, 15)));
        picker.setDateTime(QDateTime(QDate(2024, 5, 31), QTime(12, 45, 59)));
        QCOMPARE(picker.dateTime(), QDateTime(QDate(2024, 5, 31), QTime(12, 45)));
        QSignalSpy spy(&picker, &DateTimePickerModel::picked);
        // Builds the setter's name from the part, so "month" gives "setMonth". invokeMethod()
        // finds it by name at run time and returns false if there is no such invokable method
        // taking an int.
        const QByteArray setter = "set" + part.left(1).toUpper().toLatin1() + part.mid(1).toLatin1();
        QVERIFY(QMetaObject::invokeMethod(&picker, setter.constData(), Q_ARG(int, value)));
        QCOMPARE(picker.dateTime(), picked);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.front().front().toDateTime(), picked);
        QVERIFY(QMetaObject::invokeMethod(&picker, setter.constData(), Q_ARG(int, value)));
        QCOMPARE(spy.size(), 1); // no change, no report
    }

    void dateTimePickerWheelsOfferOnlyTheRange()
    {
        DateTimePickerModel picker;
        picker.setMinimum(QDateTime(QDate(2024, 2, 10), QTime(9, 30)));
        picker.setMaximum(QDateTime(QDate(2025, 3, 5), QTime(18, 15)));
        QSignalSpy picked(&picker, &DateTimePickerModel::picked);
        picker.setDateTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0))); // beyond: the maximum, not reported
        QCOMPARE(picker.dateTime(), QDateTime(QDate(2025, 3, 5), QTime(18, 15)));
        QVERIFY(picked.isEmpty());
        QCOMPARE(picker.years(), (QList<int>{2024, 2025}));
        // The value sits on the maximum, so each wheel ends where the maximum does: March, day 5,
        // hour 18, minute 15.
        QCOMPARE(picker.months(), (QList<int>{1, 2, 3}));
        QCOMPARE(picker.days().size(), 5);
        QCOMPARE(picker.hours().last(), 18);
        QCOMPARE(picker.minutes().last(), 15);
        // 5 March 2024 lies inside the range, so the rest of the value is kept. The wheels now
        // follow the other end: months run from February to December, which makes 11, and March
        // has all its 31 days.
        picker.setYear(2024);
        QCOMPARE(picker.dateTime(), QDateTime(QDate(2024, 3, 5), QTime(18, 15)));
        QCOMPARE(picker.months().first(), 2);
        QCOMPARE(picker.months().size(), 11);
        QCOMPARE(picker.days().size(), 31);
        QCOMPARE(picker.monthNames().first(), u"Feb"_s);
        // February 2024 is the minimum's month and a leap month, so its days run from 10 to 29.
        picker.setMonth(2);
        QCOMPARE(picker.days().first(), 10);
        QCOMPARE(picker.days().last(), 29);

        // The picker is not touched between the switch and the check, so its month names have to
        // follow the app's language by themselves.
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        QCOMPARE(picker.monthNames().first(), u"فبراير"_s);
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);

        // Without a range the picker offers a hundred years on either side.
        DateTimePickerModel open;
        open.setDateTime(QDateTime(QDate(2025, 6, 1), QTime(8, 0)));
        // The years are 2025 less and plus 100.
        QCOMPARE(open.years().first(), 1925);
        QCOMPARE(open.years().last(), 2125);
        QCOMPARE(open.hours().size(), 24);
    }
};

// The class is declared in this source file, so the moc output has to be included here after it
// for the test to link.
QTEST_MAIN(TestWidgetControls)
#include "tst_widget_controls.moc"
