// One-time codes: the algorithm against published and golden values, the generator's cards and list,
// the check dialog's holder and the feature gate that opens it.
#include "totp/totp_card_cubit.h"
#include "totp/totp_helper.h"
#include "totp/validate_totp_cubit.h"

#include "app/core/app_dialogs.h"
#include "identity/user_session_data.h"

#include "one_time_code_answers.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The title is derived from the id, so the list test can expect "HolderB title" for the id
// HolderB.
FeatureOut feature(const QString &id, std::optional<TotpOut> totp)
{
    return FeatureOut{id, id + u" title"_s, std::move(totp)};
}
} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot once for each
// row of its _data partner. Most tests pass a fixed time in milliseconds or a clock function, so
// their results do not depend on when they run; the feature gate tests work with the real clock.
// The environment is shared by all the tests.
class TestTotp : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // Runs before the first test. The gate rows with unusable settings expect an error dialog, and
    // no user is there to close it.
    void initTestCase() { m_environment.closeErrorDialogsWhenShown(); }

    void base32FollowsTheStandard_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Five bits make one character: 0x66 is 01100 110, filled up with zeros to 01100 11000,
        // which are 12 and 24, so M and Y. Six "=" complete the group of eight.
        QTest::newRow("f") << "f"_ba << "MY======"_ba;
        QTest::newRow("fo") << "fo"_ba << "MZXQ===="_ba;
        QTest::newRow("foo") << "foo"_ba << "MZXW6==="_ba;
        QTest::newRow("foob") << "foob"_ba << "MZXW6YQ="_ba;
        QTest::newRow("fooba") << "fooba"_ba << "MZXW6YTB"_ba;
        QTest::newRow("foobar") << "foobar"_ba << "MZXW6YTBOI======"_ba;
        // 0xff and 0x80 have their top bit set, which a signed char would read as negative, and
        // the zero in the middle must not end the data. The bits 11111 11100 00000 01000 00000
        // give 7, 4, A, I, A.
        QTest::newRow("high bytes") << "\xff\x00\x80"_ba << "74AIA==="_ba;
    }

    void base32FollowsTheStandard()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(TOTPHelper::base32(bytes), text);
    }

    void hmacKeyIsTheBase32TextRepeatedTo32Bytes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("hmacKey");
        // The prefix alone is 8 bytes or 64 bits: 13 characters and three "=" make 16, and twice
        // that is 32. The padding is part of the key and is repeated with the rest.
        QTest::newRow("empty key: 16 characters, repeated") << QString() << "KZSXQYKQJ5JS2===KZSXQYKQJ5JS2==="_ba;
        // Prefix and key are 11 bytes, which give 24 characters with padding; the first 8 of them
        // follow again to reach 32.
        QTest::newRow("3 characters: 24, repeated and cut") << u"KEY"_s << "KZSXQYKQJ5JS2S2FLE======KZSXQYKQ"_ba;
        QTest::newRow("7 characters: 24, repeated and cut") << u"1234567"_s << "KZSXQYKQJ5JS2MJSGM2DKNRXKZSXQYKQ"_ba;
        QTest::newRow("8 characters: 32, unchanged") << u"12345678"_s << "KZSXQYKQJ5JS2MJSGM2DKNRXHA======"_ba;
        // 48 bytes give 80 characters, and a text over 32 is not cut. SHA-256 works on blocks of
        // 64 bytes, so HMAC hashes this key before using it.
        QTest::newRow("40 characters: longer than a block")
            << QString(40, u'K')
            << "KZSXQYKQJ5JS2S2LJNFUWS2LJNFUWS2LJNFUWS2LJNFUWS2LJNFUWS2LJNFUWS2LJNFUWS2LJNFUW==="_ba;
    }

    void hmacKeyIsTheBase32TextRepeatedTo32Bytes()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, hmacKey);
        // The prefix is passed in rather than taken from codePrefix(), so the expected texts hold
        // whatever prefix the build has.
        QCOMPARE(TOTPHelper::hmacKey(u"VexaPOS-"_s, key), hmacKey);
    }

    void eachKeyCharacterCountsByItsLowByte()
    {
        // U+0129 has the low byte 0x29, which is ")". Encoding the key as UTF-8 would give two
        // bytes instead and change the codes of such keys.
        QCOMPARE(TOTPHelper::hmacKey(u"VexaPOS-"_s, u"\u0129"_s), TOTPHelper::hmacKey(u"VexaPOS-"_s, u")"_s));
    }

    void codesMatchThePublishedSha256Values_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("code");
        QTest::newRow("59") << qint64(59) << u"119246"_s;
        // Codes are text, so the leading zero must survive. This time and the next row's are two
        // seconds apart but fall into different periods: 1111111109 / 30 is 37037036 and
        // 1111111111 / 30 is 37037037.
        QTest::newRow("1111111109, a leading zero") << qint64(1111111109) << u"084774"_s;
        QTest::newRow("1111111111") << qint64(1111111111) << u"062674"_s;
        QTest::newRow("1234567890") << qint64(1234567890) << u"819424"_s;
        QTest::newRow("2000000000") << qint64(2000000000) << u"698825"_s;
        // More than 32 bits can hold, hence the qint64 column.
        QTest::newRow("20000000000") << qint64(20000000000) << u"737706"_s;
    }

    void codesMatchThePublishedSha256Values()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, code);
        // The secret goes to codeFor as raw bytes, without the prefix and base32 steps of hmacKey,
        // because the published values are defined for exactly these 32 bytes.
        QCOMPARE(TOTPHelper::codeFor("12345678901234567890123456789012"_ba, quint64(seconds / 30)), code);
    }

    void codesOfFeatureKeysMatchGoldenValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<QString>("code");
        QTest::newRow("short key") << u"KEY"_s << qint64(30) << qint64(59'000) << u"359201"_s;
        QTest::newRow("7 characters") << u"1234567"_s << qint64(30) << qint64(1111111109'000) << u"311939"_s;
        QTest::newRow("8 characters") << u"12345678"_s << qint64(60) << qint64(1234567890'000) << u"125054"_s;
        // The 80-character key from the hmacKey rows, here with a period that is neither 30 nor 60
        // seconds: 2000000000 / 45 gives the counter 44444444.
        QTest::newRow("hashed key") << QString(40, u'K') << qint64(45) << qint64(2000000000'000) << u"672800"_s;
        QTest::newRow("empty key") << QString() << qint64(30) << qint64(20000000000'000) << u"548627"_s;
    }

    void codesOfFeatureKeysMatchGoldenValues()
    {
        QFETCH(QString, key);
        QFETCH(qint64, interval);
        QFETCH(qint64, nowMs);
        QFETCH(QString, code);
        // Both divisions round down, first to whole seconds and then to whole periods: 59'000 ms
        // becomes 59 s and, with an interval of 30, the counter 1.
        const auto counter = quint64(nowMs / 1000 / interval);
        QCOMPARE(TOTPHelper::codeFor(TOTPHelper::hmacKey(u"VexaPOS-"_s, key), counter), code);
        // The build's own prefix goes the same way.
        QCOMPARE(TOTPHelper::generateCode({key, interval}, nowMs),
                 TOTPHelper::codeFor(TOTPHelper::hmacKey(TOTPHelper::codePrefix(), key), counter));
    }

    // Only the length and the last character are compared, so the test does not depend on the
    // letters. Eight characters is also the length of the fixed prefix in the hmacKey rows, so the
    // lengths worked out there apply to the build's prefix too.
    void theBuildPrefixIsSevenLettersAndAHyphen()
    {
        const QString prefix = TOTPHelper::codePrefix();
        QCOMPARE(prefix.size(), 8);
        QCOMPARE(prefix.back(), u'-');
    }

    void onlyTheCurrentPeriodsCodeIsAccepted()
    {
        const TotpParameters parameters{u"KEY"_s, 30};
        // 1700000010 / 30 is exactly 56666667, so one millisecond earlier still belongs to the
        // counter 56666666.
        const qint64 boundary = 1'700'000'010'000; // a multiple of 30 s
        const QString previous = TOTPHelper::generateCode(parameters, boundary - 1);
        const QString current = TOTPHelper::generateCode(parameters, boundary);
        // If both periods happened to share a code, the refusal of the previous one below would
        // prove nothing.
        QVERIFY(previous != current);
        QVERIFY(TOTPHelper::validateCode(parameters, previous, boundary - 1));
        // There is no grace period: one second into the new period the old code is already
        // refused.
        QVERIFY(!TOTPHelper::validateCode(parameters, previous, boundary + 1000));
        QVERIFY(TOTPHelper::validateCode(parameters, current, boundary + 29'999));
        // A code that is one digit short or one digit too long is refused, even though its other
        // digits are right.
        QVERIFY(!TOTPHelper::validateCode(parameters, current.left(5), boundary));
        QVERIFY(!TOTPHelper::validateCode(parameters, current + u'0', boundary));
        QVERIFY(!TOTPHelper::validateCode({u"OTHER"_s, 30}, current, boundary));
    }

    // The differing digit stands once at each end, so a comparison that leaves out the first or
    // last position would fail a row. Only the answers are compared here; the time taken is not
    // measured.
    void constantTimeComparisonAnswersLikeEquality_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << u"123456"_s << u"123456"_s << true;
        QTest::newRow("last digit") << u"123456"_s << u"123457"_s << false;
        QTest::newRow("first digit") << u"023456"_s << u"123456"_s << false;
        QTest::newRow("shorter") << u"12345"_s << u"123456"_s << false;
        QTest::newRow("both empty") << QString() << QString() << true;
    }

    void constantTimeComparisonAnswersLikeEquality()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, equal);
        QCOMPARE(TOTPHelper::constantTimeEquals(first, second), equal);
    }

    // The interval is in seconds, the clock and the result in milliseconds. The start is a
    // multiple of 30 s, so 30'050 ms later the count has begun again and stands at 50.
    void elapsedTimeRunsWithinThePeriod()
    {
        const qint64 start = 1'700'000'010'000;
        QCOMPARE(TOTPHelper::getElapsedTime(30, start), qint64(0));
        QCOMPARE(TOTPHelper::getElapsedTime(30, start + 29'950), qint64(29'950));
        QCOMPARE(TOTPHelper::getElapsedTime(30, start + 30'050), qint64(50));
    }

    void settingsWithoutKeyOrPositiveIntervalGiveNoParameters_data()
    {
        QTest::addColumn<std::optional<TotpOut>>("settings");
        QTest::addColumn<bool>("usable");
        QTest::newRow("none") << std::optional<TotpOut>() << false;
        QTest::newRow("no key") << std::optional(TotpOut{std::nullopt, 30, false}) << false;
        QTest::newRow("no interval") << std::optional(TotpOut{u"K"_s, std::nullopt, false}) << false;
        QTest::newRow("interval 0") << std::optional(TotpOut{u"K"_s, 0, false}) << false;
        QTest::newRow("negative interval") << std::optional(TotpOut{u"K"_s, -30, false}) << false;
        // The third field is left unset here, which shows that it has no say in whether the
        // settings are usable; only the key and a positive interval count.
        QTest::newRow("key and interval") << std::optional(TotpOut{u"K"_s, 30, std::nullopt}) << true;
    }

    void settingsWithoutKeyOrPositiveIntervalGiveNoParameters()
    {
        QFETCH(std::optional<TotpOut>, settings);
        QFETCH(bool, usable);
        QCOMPARE(TotpParameters::of(settings).has_value(), usable);
    }

    void cardPublishesTheCodeAndTheShareAndTicks()
    {
        // 50 ms before the end of a period. The card's clock captures this variable by reference,
        // so changing it moves the card's time.
        qint64 now = 1'700'000'010'000 + 29'950;
        TotpCardCubit card(feature(u"F"_s, TotpOut{u"KEY"_s, 30, false}), [&now] { return now; });
        QVERIFY(card.isTicking());
        // No event loop has run yet, so the first code must be published by the constructor and
        // not by the first tick.
        QCOMPARE(card.state().currentCode, TOTPHelper::generateCode({u"KEY"_s, 30}, now));
        QVERIFY(qAbs(card.state().remaining() - 0.05 / 30) < 1e-9);

        // Into the next period: a new code and a full ring.
        QSignalSpy changes(&card, &TotpCardCubit::stateChanged);
        // Now 50 ms into the next period, so the remaining share jumps from 0.05 / 30, about
        // 0.0017, to about 0.9983. The spy was made beforehand so that it cannot miss the change.
        now += 100;
        QVERIFY(changes.wait());
        QTRY_COMPARE(card.state().currentCode, TOTPHelper::generateCode({u"KEY"_s, 30}, now));
        QTRY_VERIFY(qAbs(card.state().remaining() - (1 - 0.05 / 30)) < 1e-9);

        // An unchanged clock publishes nothing more; closing stops the timer.
        changes.clear();
        // This wait is meant to run out, so it takes a short limit of its own.
        QVERIFY(!changes.wait(300));
        card.close();
        QVERIFY(!card.isTicking());
    }

    void cardWithoutUsableSettingsStaysInitial_data()
    {
        QTest::addColumn<std::optional<TotpOut>>("settings");
        QTest::newRow("no key") << std::optional(TotpOut{std::nullopt, 30, false});
        QTest::newRow("interval 0") << std::optional(TotpOut{u"K"_s, 0, false});
    }

    void cardWithoutUsableSettingsStaysInitial()
    {
        QFETCH(std::optional<TotpOut>, settings);
        TotpCardCubit card(feature(u"F"_s, settings), [] { return qint64(0); });
        QVERIFY(!card.isTicking());
        // The state must equal a default-constructed one, whose share is 1.0, a full ring. The
        // clock's value plays no part, as no parameters can be made from these settings.
        QCOMPARE(card.state(), TotpCardState());
        QCOMPARE(card.state().remaining(), 1.0);
    }

    void generatorListsTheCodeHoldersInOrder()
    {
        // Two of the six stay: a feature is listed only with usable settings and a flag that is
        // explicitly false. An unset flag, as in NoFlag, does not count as false. B stands before
        // A to show that the given order is kept and not sorted by title.
        const QList<FeatureOut> features{
            feature(u"Plain"_s, std::nullopt),
            feature(u"HolderB"_s, TotpOut{u"B"_s, 30, false}),
            feature(u"Checker"_s, TotpOut{u"C"_s, 30, true}),
            feature(u"NoFlag"_s, TotpOut{u"D"_s, 30, std::nullopt}),
            feature(u"ZeroInterval"_s, TotpOut{u"E"_s, 0, false}),
            feature(u"HolderA"_s, TotpOut{u"A"_s, 60, false}),
        };
        TotpListModel model(features, [] { return qint64(1'700'000'000'000); });
        // The tester checks the model's consistency as soon as it is made and again whenever the
        // model signals a change.
        QAbstractItemModelTester tester(&model);
        QVERIFY(!model.isEmpty());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0).data(TotpListModel::TitleRole).toString(), u"HolderB title"_s);
        QCOMPARE(model.index(1).data(TotpListModel::TitleRole).toString(), u"HolderA title"_s);
        QVERIFY(model.card(0)->isTicking());
        // The role must hand out the model's own card, not a second one with a timer of its own.
        QCOMPARE(model.index(1).data(TotpListModel::CardRole).value<TotpCardCubit *>(), model.card(1));

        const TotpListModel checkersOnly({feature(u"Checker"_s, TotpOut{u"C"_s, 30, true})}, [] { return qint64(0); });
        QVERIFY(checkersOnly.isEmpty());
    }

    void checkDialogKeepsDigitsAndAcceptsOnlyTheRightCode()
    {
        const qint64 now = 1'700'000'010'000;
        const TotpParameters parameters{u"KEY"_s, 30};
        ValidateTotpCubit check(u"Discount"_s, parameters, [now] { return now; });
        QSignalSpy toasts(&check, &ValidateTotpCubit::toastRequested);
        QSignalSpy finished(&check, &ValidateTotpCubit::finished);
        QCOMPARE(check.hint(), u"Please enter the supervisor code of the feature Discount to proceed"_s);

        check.setCode(u"12a 3"_s);
        QCOMPARE(check.code(), u"123"_s);
        const QString right = TOTPHelper::generateCode(parameters, now);
        // The right code depends on the build's prefix, so the wrong one is chosen to differ from
        // it in any case.
        const QString wrong = right == u"000000"_s ? u"000001"_s : u"000000"_s;
        // The sixth digit starts the check by itself, without a separate submit. A refusal empties
        // the field, raises one toast and leaves the check unfinished, so the user can try again.
        check.setCode(wrong);
        QCOMPARE(check.code(), QString());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), u"Invalid code"_s);
        QCOMPARE(check.error(), u"Invalid code"_s);
        QVERIFY(finished.isEmpty());
        // The refusal stands until the next try begins.
        check.setCode(QString());
        QCOMPARE(check.error(), u"Invalid code"_s);
        // An empty field is not yet a new try, since a refusal empties it anyway; the first digit
        // is, and it clears the error.
        check.setCode(u"1"_s);
        QCOMPARE(check.error(), QString());

        // The right code answers yes without a notice of its own (it submits nothing).
        check.setCode(right + u"9"_s);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        // The answer was given before anyone waited for it, and the task must still deliver it.
        QVERIFY(waitForTask(check.answer()));
        // Answered once: later input and buttons change nothing.
        check.close();
        QCOMPARE(finished.size(), 1);
    }

    void featureGateAsksForACodeOnlyWhereTheFeatureSays_data()
    {
        QTest::addColumn<QList<FeatureOut>>("features");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("passes");
        // The number of check dialogs opened; the next column counts error dialogs.
        QTest::addColumn<int>("checks");
        QTest::addColumn<int>("errors");
        const QString code = u"VexaPOS_Multiple_Printing"_s;
        const FeatureOut plain{code, u"Reprint"_s, std::nullopt};
        const FeatureOut noAuth{code, u"Reprint"_s, TotpOut{u"k"_s, 30, false}};
        // These rows use the real clock. With a period of an hour, it is unlikely that a new one
        // begins between making the code and checking it.
        const FeatureOut guarded{code, u"Reprint"_s, TotpOut{u"k"_s, 3600, true}};
        const FeatureOut other{u"VexaPOS_Sales"_s, u"Sales"_s, std::nullopt};
        // A user without the feature is refused silently, with neither a check nor an error
        // dialog.
        QTest::newRow("no features") << QList<FeatureOut>{} << u"right"_s << false << 0 << 0;
        QTest::newRow("another feature only") << QList<FeatureOut>{other} << u"right"_s << false << 0 << 0;
        // The answer "close" has no branch in the test, because the rows that use it must pass
        // without asking.
        QTest::newRow("no one-time-code settings") << QList<FeatureOut>{plain} << u"close"_s << true << 0 << 0;
        QTest::newRow("needs_auth false") << QList<FeatureOut>{noAuth} << u"close"_s << true << 0 << 0;
        QTest::newRow("code accepted") << QList<FeatureOut>{guarded} << u"right"_s << true << 1 << 0;
        QTest::newRow("wrong code, then closed") << QList<FeatureOut>{guarded} << u"wrong"_s << false << 1 << 0;
        QTest::newRow("dismissed") << QList<FeatureOut>{guarded} << u"dismiss"_s << false << 1 << 0;
        // Both entries carry the same id. The first one asks for no code, so the guarded one
        // behind it is never consulted.
        QTest::newRow("the first of two decides") << QList<FeatureOut>{plain, guarded} << u"close"_s << true << 0 << 0;
        // A feature that demands a code but has unusable settings is refused with an error dialog;
        // letting it pass would drop the demand.
        QTest::newRow("asks without a key")
            << QList<FeatureOut>{{code, u"Reprint"_s, TotpOut{std::nullopt, 30, true}}} << u"right"_s << false << 0 << 1;
        QTest::newRow("asks with interval 0")
            << QList<FeatureOut>{{code, u"Reprint"_s, TotpOut{u"k"_s, 0, true}}} << u"right"_s << false << 0 << 1;
        QTest::newRow("asks without an interval")
            << QList<FeatureOut>{{code, u"Reprint"_s, TotpOut{u"k"_s, std::nullopt, true}}} << u"right"_s << false << 0 << 1;
    }

    void featureGateAsksForACodeOnlyWhereTheFeatureSays()
    {
        QFETCH(QList<FeatureOut>, features);
        QFETCH(QString, answer);
        QFETCH(bool, passes);
        QFETCH(int, checks);
        QFETCH(int, errors);
        OneTimeCodeAnswers codes(m_environment.dialogs());
        // The key and period must match those of the guarded row, or the code entered would be
        // refused.
        if (answer == "right"_L1) {
            codes.answer = OneTimeCodeAnswers::enterCurrentCode(u"k"_s, 3600);
        } else if (answer == "wrong"_L1) {
            codes.answer = [](ValidateTotpCubit &check) {
                // Five digits are too few to start a check, so the code stays in the field.
                check.setCode(u"12345"_s);
                check.setCode(check.code() + u"x"_s); // filtered: still five digits
                QCOMPARE(check.code(), u"12345"_s);
                // 000000 serves as the wrong code unless it happens to be the right one at this
                // moment.
                const QString typed = TOTPHelper::validateCode({u"k"_s, 3600}, u"000000"_s,
                                                               QDateTime::currentMSecsSinceEpoch())
                    ? u"000001"_s
                    : u"000000"_s;
                check.setCode(typed);
                // A wrong code leaves the check open, so it has to be closed for the gate to get
                // its answer, which is then no.
                check.close();
            };
        } else if (answer == "dismiss"_L1) {
            codes.answer = [](ValidateTotpCubit &check) { check.dismiss(); };
        }
        // Made before the gate runs, since a spy records only signals sent after its creation.
        QSignalSpy errorDialogs(&m_environment.dialogs(), &AppDialogs::errorDialogRequested);
        UserSessionData user;
        user.features = features;
        QCOMPARE(waitForTask(user.checkTOTPFeature(u"VexaPOS_Multiple_Printing"_s)), passes);
        QCOMPARE(codes.asked.size(), qsizetype(checks));
        QCOMPARE(errorDialogs.size(), errors);
        if (errors > 0) {
            QCOMPARE(errorDialogs.at(0).at(1).toString(), u"These one-time-code settings cannot be checked"_s);
        }
    }

    // The settings are usable and demand a code, but no OneTimeCodeAnswers exists here to answer.
    // A gate that waited would make waitForTask throw after its limit of 30 seconds.
    void aGateWithoutADialogRefusesInsteadOfWaiting()
    {
        UserSessionData user;
        user.features = {{u"VexaPOS_Multiple_Printing"_s, u"Reprint"_s, TotpOut{u"k"_s, 30, true}}};
        QVERIFY(!waitForTask(user.checkTOTPFeature(u"VexaPOS_Multiple_Printing"_s)));
    }
};

// Creates the application object before the test object, whose environment member is built with
// it. The moc file is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestTotp)
#include "tst_totp.moc"
