// Opening a shift against the fake site and a real database file: the profiles, the opening amounts,
// the request as it travels, the stored shift, the announcement, and a shift the server opened that
// this device could not store, which is stored later and never opened twice.

#include "shift_site.h"

#include "app/core/app_localizations.h"
#include "pos_v3/shifts/cubit/open_shift/open_shift_cubit.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Runs an OpenShiftCubit through loading profiles, choosing one, editing its opening amounts and
// opening the shift, and checks the results from several sides. What the cubit shows is read from
// its states, what it sent from the site's request log, and what it kept through storedOpenShift()
// on the session manager. The site, the desk and the printer are set up once for the whole run,
// while init() builds a new user, manager and cubit for each test. Counts of the desk's shifts are
// therefore taken relative to a starting value or read from the last entry.
class TestOpenShiftCubit : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    FakeShiftDesk m_desk;
    std::unique_ptr<FakePrinter> m_printer;
    // Raised before use in init(), so the first test signs in as opener-1 and the next as
    // opener-2. No test meets a shift stored for an earlier user.
    int m_userNumber = 0;
    // Declared before the cubit that is built on it, so that the cubit also goes first when the
    // members are destroyed in reverse order.
    std::unique_ptr<POSSessionManager> m_manager;
    std::unique_ptr<OpenShiftCubit> m_cubit;
    // A copy of the state at each stateChanged since the last clear, in order, so tests can check
    // passing states as well as the final one.
    QList<OpenShiftState> m_states;

    QString text(const QString &key) { return m_environment.localizations().translate(key); }

    // Picks the opening calls out of the site's log by the end of their path, so profile loads do
    // not count. The exact counts in the tests rely on init() resetting the site.
    [[nodiscard]] QList<RecordedRequest> openRequests() const
    {
        QList<RecordedRequest> opens;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path.endsWith("open_shift"_L1)) {
                opens.append(request);
            }
        }
        return opens;
    }

    /// A cubit of a fresh user with the profiles loaded and "Main POS" chosen.
    OpenShiftCubit &chosen()
    {
        // The load has to finish first, because the choice is made by id among the loaded
        // profiles. It also leaves its own states in m_states, so tests that look at the first
        // state of an opening clear the list after this call.
        waitForTask(m_cubit->getProfiles());
        m_cubit->selectProfile(u"Main POS"_s);
        return *m_cubit;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The path is set before init() makes the first session manager, so the databases land in
        // the test's temporary folder.
        setDatabasesPath(m_environment.tempPath());
        m_desk.install(m_site);
        QVERIFY(m_site.start());
        m_printer = std::make_unique<FakePrinter>(m_environment.localizations());
    }

    void init()
    {
        m_site.reset();
        const UserSessionData user = shiftUser(m_site, u"opener-%1@example.com"_s.arg(++m_userNumber));
        m_manager = std::make_unique<POSSessionManager>(user.site, user.userId);
        m_cubit = std::make_unique<OpenShiftCubit>(*m_manager, user, m_printer->service);
        m_states.clear();
        // Connected after construction, so the initial state is not recorded. The cubit is the
        // sender, and its destruction in cleanup() ends the connection.
        connect(m_cubit.get(), &OpenShiftCubit::stateChanged, this, [this] { m_states.append(m_cubit->state()); });
    }

    void cleanup()
    {
        // The cubit was built on *m_manager, so it must go before the manager does.
        m_cubit.reset();
        m_manager.reset();
    }

    void profilesLoadIntoTheProfilesState()
    {
        waitForTask(m_cubit->getProfiles());
        // A load makes three changes: loading with its text, a plain state without profiles, then
        // the profiles. The indexes below follow that order.
        QCOMPARE(m_states.size(), 3);
        QVERIFY(m_states[0].isLoading);
        QCOMPARE(m_states[0].loadingText, text(u"loading"_s));
        QVERIFY(!m_states[1].isLoading && !m_states[1].hasProfiles());
        const OpenShiftState &loaded = m_states[2];
        QVERIFY(loaded.hasProfiles());
        QCOMPARE(loaded.profiles->size(), 4);
        const POSProfile &main = loaded.profiles->at(0);
        QCOMPARE(main.id, u"Main POS"_s);
        QCOMPARE(main.currency, (TitledItem{u"SAR"_s, u"Saudi Riyal"_s}));
        QCOMPARE(main.shiftAmounts.size(), 2);
        QCOMPARE(main.shiftAmounts[0].openingAmount, Money::of(100));
        QVERIFY(main.shiftAmounts[1].isReadOnly);
        QVERIFY(!loaded.selectedProfile);

        // A refresh hides the list while it loads; a failure leaves a plain state with the message.
        m_site.script("GET", u"/api/method/vexa_pos.api.get_profiles"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"No profiles for you"_s)});
        // Cleared so that first() is the first state of the refresh, which must already be without
        // the old list.
        m_states.clear();
        waitForTask(m_cubit->getProfiles());
        QVERIFY(!m_states.first().hasProfiles());
        QVERIFY(!m_cubit->state().hasProfiles());
        QCOMPARE(m_cubit->state().errorTextValue(), u"No profiles for you"_s);
        QVERIFY(!m_cubit->state().isLoading);
    }

    void choosingAProfileAndItsOpeningAmounts()
    {
        OpenShiftCubit &cubit = chosen();
        QCOMPARE(cubit.state().selectedProfileId(), u"Main POS"_s);
        QVERIFY(cubit.state().showsOpeningAmounts());
        const QVariantList rows = cubit.state().openingAmountRows();
        // The profile has two amounts but gives one row: Card is read-only, so the cashier is not
        // asked for it.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toMap().value(u"id"_s).toString(), u"Cash"_s);
        QCOMPARE(rows[0].toMap().value(u"amount"_s).toString(), u"100.00"_s);

        cubit.enterOpeningAmount(u"Cash"_s, 150.5);
        cubit.enterOpeningAmount(u"Card"_s, 9); // read-only: the server's amount stays
        QCOMPARE(cubit.state().selectedProfile->shiftAmounts[0].openingAmount, Money::of(150.5));
        QCOMPARE(cubit.state().selectedProfile->shiftAmounts[1].openingAmount, Money::of(0));
        // Edits go to the selected profile alone. The loaded list still holds 100, the amount a
        // new choice starts from.
        QCOMPARE(cubit.state().profiles->at(0).shiftAmounts[0].openingAmount, Money::of(100));
        QCOMPARE(cubit.state().validate(), std::nullopt);

        // An emptied field reports minus infinity: the amount is asked for.
        cubit.enterOpeningAmount(u"Cash"_s, -qInf());
        QCOMPARE(cubit.state().validate(), localized(u"opening_amount_required"_s));
        cubit.applyOpeningAmount(u"Cash"_s, -1);
        QCOMPARE(cubit.state().validate(), localized(u"invalid_opening_amount"_s));
        // An amount beyond the ceiling is not taken: the one before stays, and no shift opens on it.
        cubit.enterOpeningAmount(u"Cash"_s, 1e23);
        // The message about the rejected entry takes precedence over the amount still held: that
        // is -1, which alone would give invalid_opening_amount. The next accepted entry, 20,
        // clears both.
        QCOMPARE(cubit.state().validate(), u"The most this field takes is 999999999.99."_s);
        QCOMPARE(cubit.state().selectedProfile->shiftAmounts[0].openingAmount, Money::of(-1));
        cubit.enterOpeningAmount(u"Cash"_s, 20);
        QCOMPARE(cubit.state().validate(), std::nullopt);

        // Choosing again starts from the server's amounts; an empty choice clears it.
        cubit.selectProfile(u"Cashier Desk"_s);
        QVERIFY(cubit.state().showsOpeningAmounts());
        cubit.selectProfile(QString());
        QVERIFY(!cubit.state().selectedProfile);
        QVERIFY(!cubit.state().showsOpeningAmounts());
        QCOMPARE(cubit.state().validate(), localized(u"select_profile_first"_s));
    }

    void aSalesUserOfASplitProfileEntersNoAmounts()
    {
        QJsonObject salesDesk = FakeShiftDesk::demoProfile(u"Sales Desk"_s, true, false, true);
        salesDesk.insert(u"payment_methods"_s, QJsonArray{QJsonObject{{u"id"_s, u"Cash"_s},
                                                                     {u"title"_s, u"Cash"_s},
                                                                     {u"type"_s, u"Cash"_s},
                                                                     {u"amount"_s, 50},
                                                                     {u"is_read_only"_s, false}}});
        // This test needs a desk with a single profile of its own, so it brings up a second site
        // and leaves the shared one as it is.
        FakeSite site;
        FakeShiftDesk desk;
        desk.setProfiles({salesDesk});
        desk.install(site);
        QVERIFY(site.start());
        const UserSessionData user = shiftUser(site, u"sales@example.com"_s);
        POSSessionManager manager(user.site, user.userId);
        OpenShiftCubit cubit(manager, user, m_printer->service);
        waitForTask(cubit.getProfiles());
        cubit.selectProfile(u"Sales Desk"_s);
        QVERIFY(!cubit.state().showsOpeningAmounts());
        QVERIFY(cubit.state().openingAmountRows().isEmpty());
        QCOMPARE(waitForTask(cubit.openShift()), std::nullopt);
        // No row was shown for Cash, yet the server's 50 still travels in the request. Hiding the
        // amounts must not drop them or turn them into zero.
        QCOMPARE(desk.shifts().constFirst().opening.value(u"opening_amounts"_s).toArray().at(0).toObject().value(u"amount"_s),
                 QJsonValue(50));
        site.stop();
    }

    // Two refusals are tried, without a profile and with an emptied amount. Both must come from
    // the cubit's own check, before a request or a stored shift exists.
    void refusalsSendNothing()
    {
        waitForTask(m_cubit->getProfiles());
        QCOMPARE(waitForTask(m_cubit->openShift()), text(u"select_profile_first"_s));
        m_cubit->selectProfile(u"Main POS"_s);
        m_cubit->enterOpeningAmount(u"Cash"_s, -qInf());
        QCOMPARE(waitForTask(m_cubit->openShift()), text(u"opening_amount_required"_s));
        QVERIFY(openRequests().isEmpty());
        QVERIFY(!storedOpenShift(*m_manager));
    }

    void openingStoresTheServersShiftAndAnnouncesIt()
    {
        // Made before the opening so that it hears the announcement.
        ShiftEvents events;
        OpenShiftCubit &cubit = chosen();
        cubit.enterOpeningAmount(u"Cash"_s, 150.5);
        m_states.clear();
        QCOMPARE(waitForTask(cubit.openShift()), std::nullopt);

        const QList<RecordedRequest> opens = openRequests();
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens[0].rawQuery, QByteArray());
        // Anchored at both ends, so an extra, missing or reordered field fails. The time is UTC
        // with milliseconds, amounts are JSON numbers (150.5, not "150.50"), and the read-only
        // Card is sent too, with 0.
        static const QRegularExpression body(
            uR"(^\{"profile_id":"Main POS","timestamp":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","opening_amounts":)"
            uR"(\[\{"payment_method":"Cash","amount":150\.5\},\{"payment_method":"Card","amount":0\}\]\}$)"_s);
        QVERIFY2(body.match(QString::fromUtf8(opens[0].body)).hasMatch(), opens[0].body.constData());

        const auto stored = storedOpenShift(*m_manager);
        QVERIFY(stored);
        // The desk keeps the shifts of earlier tests, so the one just opened is the last.
        QCOMPARE(stored->id, m_desk.shifts().last().id);
        QVERIFY(stored->id.startsWith("SHIFT-"_L1));
        QVERIFY(stored->timestamp.endsWith(u'Z'));
        QVERIFY(QDateTime::fromString(stored->timestamp, Qt::ISODateWithMs).isValid());
        QCOMPARE(stored->profile.id, u"Main POS"_s);
        QCOMPARE(stored->profile.shiftAmounts[0].openingAmount, Money::of(150.5));
        QCOMPARE(stored->profile.shiftAmounts[1].type, u"Bank"_s);
        QCOMPARE(events.values(), QList<bool>{true});

        QVERIFY(m_states.first().isLoading);
        QCOMPARE(m_states.first().loadingText, text(u"open_shift_loading"_s));
        QVERIFY(!cubit.state().isLoading);
        QCOMPARE(cubit.state().loadingText, QString());
        QVERIFY(std::ranges::none_of(m_states, &OpenShiftState::isDownloading));
    }

    void aRefusedOpenStoresNothing()
    {
        ShiftEvents events;
        OpenShiftCubit &cubit = chosen();
        m_site.script("POST", u"/api/method/vexa_pos.api.open_shift"_s,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"The till is locked"_s)});
        m_states.clear();
        QCOMPARE(waitForTask(cubit.openShift()), u"The till is locked"_s);
        QVERIFY(!storedOpenShift(*m_manager));
        QVERIFY(events.values().isEmpty());
        // The server's message passes through loadingText in the second to last state, and the
        // last state clears it. The chosen profile stays, so the cashier can try again without
        // choosing anew.
        QCOMPARE(m_states.at(m_states.size() - 2).loadingText, u"The till is locked"_s);
        QCOMPARE(cubit.state().loadingText, QString());
        QCOMPARE(cubit.state().selectedProfileId(), u"Main POS"_s);
    }

    void aShiftTheStoreMissedIsStoredOnTheNextStartNotOpenedAgain()
    {
        ShiftEvents events;
        OpenShiftCubit &cubit = chosen();
        // Taken as the baseline: with N shifts before, the desk must have N + 1 after the first
        // attempt and still N + 1 after the third.
        const int serverShifts = int(m_desk.shifts().size());
        // Makes inserts into the shift table fail while the server goes on answering. The returned
        // trigger is what repairWrites() needs to undo it.
        const QString trigger = breakWrites(*m_manager, u"POSShiftEntity"_s, u"INSERT"_s);
        QCOMPARE(waitForTask(cubit.openShift()), text(u"shift_opened_not_saved"_s));
        QCOMPARE(int(m_desk.shifts().size()), serverShifts + 1);
        QVERIFY(!storedOpenShift(*m_manager));
        QVERIFY(events.values().isEmpty());

        // Still failing: the same shift waits, nothing is sent.
        QCOMPARE(waitForTask(cubit.openShift()), text(u"shift_opened_not_saved"_s));
        repairWrites(*m_manager, trigger);
        QCOMPARE(waitForTask(cubit.openShift()), std::nullopt);
        // Three calls to openShift() and one request: the later two work on the shift the server
        // already gave. The announcement likewise comes once, when the store finally succeeds.
        QCOMPARE(openRequests().size(), 1);
        QCOMPARE(int(m_desk.shifts().size()), serverShifts + 1);
        QCOMPARE(storedOpenShift(*m_manager)->id, m_desk.shifts().last().id);
        QCOMPARE(events.values(), QList<bool>{true});
    }

    void aSecondStartWhileOneRunsOpensNothing()
    {
        OpenShiftCubit &cubit = chosen();
        m_site.script("POST", u"/api/method/vexa_pos.api.open_shift"_s,
                      {FakeResponse::envelope(QJsonObject{{u"open_shift_id"_s, u"SHIFT-SLOW"_s}}).delayedBy(300ms)});
        QSignalSpy opened(&cubit, &OpenShiftCubit::shiftOpened);
        cubit.start();
        // The second call is turned away with the loading text as its result, and the running one
        // goes on undisturbed.
        QCOMPARE(waitForTask(cubit.openShift()), text(u"open_shift_loading"_s));
        QVERIFY(opened.wait());
        QCOMPARE(opened.first().first().toString(), u"Main POS"_s);
        QCOMPARE(openRequests().size(), 1);
        QCOMPARE(storedOpenShift(*m_manager)->id, u"SHIFT-SLOW"_s);
    }

    void startReportsAFailure()
    {
        // start() hands back no task to wait for, so its outcome is read from the signal. Without
        // a chosen profile the reason is the same text openShift() returns.
        QSignalSpy failed(m_cubit.get(), &OpenShiftCubit::openFailed);
        waitForTask(m_cubit->getProfiles());
        m_cubit->start();
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), text(u"select_profile_first"_s));
    }

    void theDownloadShowsItsPercentage()
    {
        chosen();
        m_cubit->startDownloading();
        QVERIFY(m_cubit->state().isDownloading);
        QVERIFY(m_cubit->state().loadingText.contains("0.0%"_L1));
        // Progress is a fraction from 0 to 1, shown as a percentage with one decimal: 0.5 becomes
        // "50.0".
        m_cubit->setDownloadProgress(0.5);
        QCOMPARE(m_cubit->state().downloadProgress, 0.5);
        QCOMPARE(m_cubit->state().loadingText,
                 m_environment.localizations().valueOfFormat(u"downloading_pos_requirements"_s, {u"50.0"_s}));
        // The download changes the progress and the text but leaves the loaded profiles in the
        // state.
        QVERIFY(m_cubit->state().hasProfiles());
        m_cubit->stopDownloading();
        QVERIFY(!m_cubit->state().isDownloading);
        QCOMPARE(m_cubit->state().loadingText, QString());
    }
};

// Runs the private slots in the order they are declared, with init() and cleanup() around each
// test. The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestOpenShiftCubit)
#include "tst_open_shift_cubit.moc"
