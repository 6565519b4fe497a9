// Closing a shift against the fake site and a real database file: the expected amounts, the counting,
// the warning when nothing was counted, the request as it travels, the close here and on the server,
// the report, the server's warning, sales still waiting to be sent, and failures on every side.

#include "shift_fixtures.h"
#include "shift_site.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "fake_sync_ledger.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"
#include "pos_v3/shifts/cubit/close_shift/close_shift_cubit.h"
#include "pos_v3/shifts/cubit/open_shift/open_shift_cubit.h"
#include "pos_v3/shifts/shift_journal.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace ShiftFixtures;

namespace
{
// Records what the cubit tells the user and answers its question at once from `answer`, which a
// test sets before it closes. An empty answer stands for a dismissed dialog.
class FakeCloseDialogs : public CloseShiftDialogs
{
public:
    QCoro::Task<std::optional<bool>> confirmCloseWithNothingCounted() override
    {
        ++questions;
        co_return answer;
    }
    void showToast(QString message) override { toasts.append(message); }
    QCoro::Task<> showErrorDialog(QString message) override
    {
        errors.append(message);
        co_return;
    }
    void showWarning(QString message) override { warnings.append(message); }

    std::optional<bool> answer = true;
    // Tells a close that asked first from one that went through without asking, which the result
    // alone cannot show.
    int questions = 0;
    QStringList toasts;
    QStringList errors;
    QStringList warnings;
};

/// The connectivity monitor's reachability, switched by the test.
class SwitchedReachability : public ReachabilityChecker
{
public:
    // Ignores its settings, and both checks below answer true at once; going offline or online
    // happens when a test emits statusChanged.
    void configure(QList<ReachabilityProbe>, std::chrono::milliseconds) override {}
    QCoro::Task<bool> checkNow() override { co_return true; }
    QCoro::Task<bool> probe(ReachabilityProbe) override { co_return true; }
};

const QString CloseShiftPath = u"/api/method/vexa_pos.api.close_shift"_s;
} // namespace

Q_DECLARE_METATYPE(std::optional<bool>)

class TestCloseShiftCubit : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Before the site, so that the site's threads stop before the ledger goes.
    FakeSyncLedger m_ledger;
    FakeSite m_site;
    FakeShiftDesk m_desk;
    std::unique_ptr<FakePrinter> m_printer;
    FakeCloseDialogs m_dialogs;
    // Raised by init() before each test and data row, so every run has a user id of its own and
    // finds no open shift of an earlier one.
    int m_userNumber = 0;
    UserSessionData m_user;
    std::unique_ptr<POSSessionManager> m_manager;
    std::unique_ptr<CloseShiftCubit> m_cubit;
    // Set by openShiftOf(); the helpers that store sales and entries need it, so a shift has to be
    // opened before they run.
    QString m_shiftId;

    QString text(const QString &key) { return m_environment.localizations().translate(key); }

    /// Opens a shift of the profile on the site and here, as the open-shift screen does.
    void openShiftOf(const QString &profile)
    {
        // The profiles must be loaded before one can be selected, and one selected before the
        // shift opens. An empty result from openShift() is taken as success.
        OpenShiftCubit opener(*m_manager, m_user, m_printer->service);
        waitForTask(opener.getProfiles());
        opener.selectProfile(profile);
        QCOMPARE(waitForTask(opener.openShift()), std::nullopt);
        m_shiftId = storedOpenShift(*m_manager)->id;
    }

    /// Stores a completed transaction of the open shift, sent to the server or waiting to be sent.
    void storeSale(POSTransaction transaction, bool synced = true)
    {
        // Replaces the fixture's SHIFT-0001 with the id of the shift that was really opened;
        // otherwise the sale would not count towards it.
        transaction.shiftId = m_shiftId;
        auto store = waitForTask(m_manager->dbController().getPOSTransactionRepository());
        const QString id = waitForTask(store.createTransaction(std::move(transaction)));
        waitForTask(store.markNonDraft(id));
        // Without this mark the completed sale stays among those waiting to be sent, which holds
        // up a close.
        if (synced) {
            waitForTask(store.markSyncedOrSubmitted(id, QDateTime::currentDateTimeUtc()));
        }
    }

    /// The Main POS shift: a sale paid with change, a split sale, a cash return and a received entry.
    void openTradedShift(bool synced = true)
    {
        openShiftOf(u"Main POS"_s);
        storeSale(sale(95, {{u"Cash"_s, 100}}, 5));
        // Only this sale follows `synced`, so openTradedShift(false) leaves exactly one sale
        // waiting.
        storeSale(sale(50, {{u"Cash"_s, 30}, {u"Card"_s, 20}}), synced);
        storeSale(refund(20, {{u"Cash"_s, 20}}));
        auto store = waitForTask(m_manager->dbController().getPOSTransactionRepository());
        POSPaymentEntry entry = paymentEntry(u"Receive"_s, u"Cash"_s, 30);
        entry.shiftId = m_shiftId;
        QVERIFY(waitForTask(store.addPaymentEntry(entry)));
    }

    // Replaces any earlier cubit and returns it initialized. Without `send` the cubit has no means
    // of sending waiting sales. The reference holds until m_cubit is reset.
    CloseShiftCubit &makeCubit(CloseShiftCubit::SendWaitingSales send = {})
    {
        m_cubit = std::make_unique<CloseShiftCubit>(
            *m_manager, m_user, CloseShiftCubit::Services{m_dialogs, m_printer->service, std::move(send)});
        waitForTask(m_cubit->initialize());
        return *m_cubit;
    }

    // Compares the path alone; the query string is kept apart in rawQuery.
    [[nodiscard]] int requestsTo(const QString &path) const
    {
        return int(std::ranges::count(m_site.requests(), path, &RecordedRequest::path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the first manager opens its database, so that the files land in the
        // temporary folder.
        setDatabasesPath(m_environment.tempPath());
        // The profiles differ in the user's roles, on which nothingCountedAsksFirst() relies: Main
        // POS shows amounts and asks, Sales Desk shows none and does not ask, Back Office shows
        // none but asks.
        QJsonArray profiles{FakeShiftDesk::demoProfile(u"Main POS"_s, false, true, true),
                            FakeShiftDesk::demoProfile(u"Sales Desk"_s, true, false, true),
                            FakeShiftDesk::demoProfile(u"Back Office"_s, true, false, false)};
        m_desk.setProfiles(profiles);
        m_desk.install(m_site);
        m_ledger.install(m_site);
        QVERIFY(m_site.start());
        m_printer = std::make_unique<FakePrinter>(m_environment.localizations());
    }

    void init()
    {
        m_site.reset();
        m_dialogs = FakeCloseDialogs();
        // The printer lives as long as the test object, so documents of an earlier test would
        // otherwise be counted again.
        m_printer->dialog.documents.clear();
        m_user = shiftUser(m_site, u"closer-%1@example.com"_s.arg(++m_userNumber));
        // The callback saves settings that hold just the profile id. It reaches the store through
        // m_manager, so it must not run until this assignment is complete.
        m_manager = std::make_unique<POSSessionManager>(m_user.site, m_user.userId, [this](QString profileId) -> QCoro::Task<> {
            POSProfileData settings;
            settings.posProfileId = profileId;
            auto profiles = co_await m_manager->dbController().getPOSProfileRepository();
            co_await profiles.savePOSProfileSetting(settings);
        });
    }

    void cleanup()
    {
        // The cubit works on the manager by reference, so it has to go first.
        m_cubit.reset();
        m_manager.reset();
    }

    void withoutAnOpenShiftThereIsNothingToClose()
    {
        QList<CloseShiftState> states;
        // Built by hand instead of through makeCubit(), because the signal must be connected
        // before initialize() for the loading state to be caught.
        m_cubit = std::make_unique<CloseShiftCubit>(*m_manager, m_user,
                                                    CloseShiftCubit::Services{m_dialogs, m_printer->service, {}});
        connect(m_cubit.get(), &CloseShiftCubit::stateChanged, this, [&] { states.append(m_cubit->state()); });
        waitForTask(m_cubit->initialize());
        // Two states are expected: loading, then the finished one with its error text.
        QCOMPARE(states.size(), 2);
        QVERIFY(states[0].isLoading);
        QVERIFY(!m_cubit->state().isLoading);
        QVERIFY(!m_cubit->state().isInitialized());
        QCOMPARE(m_cubit->state().errorTextValue(), text(u"no_open_shift"_s));
        // Closing without a loaded shift fails here on the device, before a request is made.
        QVERIFY(!waitForTask(m_cubit->closeShift()));
        QCOMPARE(requestsTo(CloseShiftPath), 0);
    }

    void theShiftOpensWithItsExpectedAmounts()
    {
        // One sale is still unsent, yet the counts and amounts below include it.
        openTradedShift(false);
        const CloseShiftState &state = makeCubit().state();
        QVERIFY(state.isInitialized());
        QVERIFY(state.showsAmounts());
        QCOMPARE(state.shiftId(), m_shiftId);
        QCOMPARE(state.shift->shiftTransactionsCount, 3);
        QCOMPARE(state.shift->paymentEntriesCount, 1);
        // The two sales of one item each, less the one returned: 1 + 1 - 1 = 1.
        QCOMPARE(state.totalSoldItems(), 1.0);
        // Cash opens with 100, takes 95 (100 less 5 change) and 30, gives back 20 and receives 30:
        // 100 + 95 + 30 - 20 + 30 = 235.
        QCOMPARE(state.getShiftAmount(u"Cash"_s)->expectedClosingAmount, Money::of(235));
        QCOMPARE(state.getShiftAmount(u"Card"_s)->expectedClosingAmount, Money::of(20));
        QCOMPARE(state.expectedTotalClosingAmount(), u"255.00"_s);
        QCOMPARE(state.totalClosingAmount(), u"0.00"_s);
        const QVariantList rows = state.amountRows();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].toMap().value(u"isMandatory"_s).toBool());
        // Only the split sale used the card, so its row counts one transaction out of the shift's
        // three.
        QCOMPARE(rows[1].toMap().value(u"transactionCount"_s).toInt(), 1);
        // The stored time is turned to local time before its date is taken, since around midnight
        // the local date can differ from the UTC one.
        const QDateTime opened = QDateTime::fromString(state.shift->openShift.timestamp, Qt::ISODateWithMs);
        QCOMPARE(state.openShiftDate(), opened.toLocalTime().date().toString(u"yyyy-MM-dd"_s));
    }

    void countingSettlesTheMethods()
    {
        openTradedShift();
        CloseShiftCubit &cubit = makeCubit();
        cubit.updateClosingAmount(u"Cash"_s, 235);
        QVERIFY(!cubit.state().getShiftAmount(u"Cash"_s)->isMandatory());
        // A negative count is accepted and rounded to two decimals, so -3.456 becomes -3.46.
        cubit.updateClosingAmount(u"Cash"_s, -3.456);
        QCOMPARE(cubit.state().getShiftAmount(u"Cash"_s)->closingAmount, Money::of(-3.46));
        // Zero is a valid count as well, not the lack of one.
        cubit.updateClosingAmount(u"Cash"_s, 0);
        QCOMPARE(cubit.state().getShiftAmount(u"Cash"_s)->closingAmount, Money::of(0));

        // Reads the rows afresh at each call, because a row taken before an update would still
        // show the old figures.
        const auto row = [&cubit](int index) { return cubit.state().amountRows().at(index).toMap(); };
        // Expected minus counted, signed alike in every row: a shortage is positive.
        cubit.updateClosingAmount(u"Cash"_s, 225);
        // 235 expected less 225 counted gives 10.00; with 240.5 counted below, the surplus shows
        // as -5.50.
        QCOMPARE(row(0).value(u"differenceText"_s).toString(), u"10.00"_s);
        cubit.updateClosingAmount(u"Cash"_s, 240.5);
        QCOMPARE(row(0).value(u"differenceText"_s).toString(), u"-5.50"_s);
        // The card row counts invoices, not money: one expected and none counted yet gives 1, and
        // three counted below give 1 - 3 = -2.
        QCOMPARE(row(1).value(u"differenceText"_s).toString(), u"1"_s);
        cubit.enterClosingInvoices(u"Card"_s, u"3"_s);
        QCOMPARE(row(1).value(u"differenceText"_s).toString(), u"-2"_s);

        // A count that is not a whole number, or lies beyond the ceiling, is refused with its message (in
        // the words of a count), never cut to its digits, kept as typed for the page, and the shift does
        // not close on it.
        const QString countCeiling = u"The most this field counts is 999999999."_s;
        const std::pair<QString, QString> refusals[] = {{u"2.9"_s, text(u"invalid_invoices_number"_s)},
                                                        {u"23.04"_s, text(u"invalid_invoices_number"_s)},
                                                        {u"-1"_s, text(u"invalid_invoices_number"_s)},
                                                        {u"x"_s, text(u"invalid_invoices_number"_s)},
                                                        {u"1000000000"_s, countCeiling}};
        for (const auto &[typed, message] : refusals) {
            cubit.enterClosingInvoices(u"Card"_s, typed);
            // A refused entry also drops the count accepted before it: the 3 entered above is
            // gone, and the difference is back at 1.
            QCOMPARE(cubit.state().getShiftAmount(u"Card"_s)->closingInvoices, 0);
            QCOMPARE(cubit.state().getShiftAmount(u"Card"_s)->closingAmount, Money::of(0));
            QCOMPARE(row(1).value(u"countError"_s).toString(), message);
            QCOMPARE(row(1).value(u"countText"_s).toString(), typed);
            QCOMPARE(row(1).value(u"differenceText"_s).toString(), u"1"_s);
        }
        QVERIFY(cubit.state().getShiftAmount(u"Card"_s)->isMandatory());
        QVERIFY(!waitForTask(cubit.closeShift()));
        // The dialog repeats the message of the last entry typed, the one beyond the ceiling.
        QCOMPARE(m_dialogs.errors, QStringList{countCeiling});
        cubit.enterClosingInvoices(u"Card"_s, u"1"_s);
        QCOMPARE(row(1).value(u"countError"_s).toString(), QString());
        QCOMPARE(row(1).value(u"countText"_s).toString(), u"1"_s);
        QCOMPARE(row(1).value(u"differenceText"_s).toString(), u"0"_s);
        // The accepted count also fills in the money: the one invoice stands for the 20 paid by
        // card in the split sale.
        QCOMPARE(cubit.state().getShiftAmount(u"Card"_s)->closingAmount, Money::of(20));
        QVERIFY(!cubit.state().getShiftAmount(u"Card"_s)->isMandatory());
        cubit.updateClosingAmount(u"Cash"_s, 0);
        // Cash counted as 0 plus 20 by card; the expected total is untouched by counting.
        QCOMPARE(cubit.state().totalClosingAmount(), u"20.00"_s);
        QCOMPARE(cubit.state().expectedTotalClosingAmount(), u"255.00"_s);

        // Counted cash beyond the ceiling, on either side, counts nothing and is never written as a
        // figure; the close is refused in words until the count is put right.
        const QString ceiling = u"The most this field takes is 999999999.99."_s;
        // One value beyond each end of the range. The text is passed separately and written out
        // without an exponent, so the row can be checked to show it exactly as typed.
        for (const double counted : {1e23, -1e10}) {
            const QString typed = QString::number(counted, 'f', 0);
            cubit.updateClosingAmount(u"Cash"_s, counted, typed);
            QCOMPARE(cubit.state().getShiftAmount(u"Cash"_s)->closingAmount, Money::of(0));
            QCOMPARE(row(0).value(u"countText"_s).toString(), typed);
            QCOMPARE(row(0).value(u"countError"_s).toString(), ceiling);
            // The refused cash counts as 0, which leaves the card's 20 as the whole total.
            QCOMPARE(cubit.state().totalClosingAmount(), u"20.00"_s);
        }
        // Clears the message of the refused card count, so that the comparison sees this close
        // alone.
        m_dialogs.errors.clear();
        QVERIFY(!waitForTask(cubit.closeShift()));
        QCOMPARE(m_dialogs.errors, QStringList{ceiling});
        QCOMPARE(requestsTo(CloseShiftPath), 0);
        // The ceiling itself is still accepted. It binds the single field, not the sum:
        // 999999999.99 + 20 gives 1000000019.99.
        cubit.updateClosingAmount(u"Cash"_s, 999999999.99, u"999999999.99"_s);
        QCOMPARE(row(0).value(u"countError"_s).toString(), QString());
        QCOMPARE(row(0).value(u"countText"_s).toString(), u"999999999.99"_s);
        QCOMPARE(cubit.state().totalClosingAmount(), u"1000000019.99"_s);
    }

    void aCloseIsSentRecordedPrintedAndAnnounced()
    {
        openTradedShift();
        // Opens a session first, so that its absence after the close means something.
        QVERIFY(waitForTask(m_manager->ensureSessionOpened(false)));
        // Subscribes after the shift was opened, so the list holds what the close announces and
        // nothing from the opening.
        ShiftEvents events;
        CloseShiftCubit &cubit = makeCubit();
        QSignalSpy leave(&cubit, &CloseShiftCubit::leaveRequested);
        // 4.5 short of the expected 235: a shortage does not stop the close, and the request
        // carries the counted figure.
        cubit.updateClosingAmount(u"Cash"_s, 230.5);
        cubit.enterClosingInvoices(u"Card"_s, u"1"_s);
        QVERIFY(waitForTask(cubit.closeShift()));
        QCOMPARE(m_dialogs.questions, 0);

        const QList<FakeShiftDesk::Shift> shifts = m_desk.shifts();
        const auto closed = std::ranges::find(shifts, m_shiftId, &FakeShiftDesk::Shift::id);
        QVERIFY(closed->closing);
        // Anchored at both ends, so a missing, extra or reordered field fails. Cash has three
        // transactions, because the split sale counts for both methods, and one payment entry; the
        // card has one and none. Whole amounts travel without decimals, as 20 does.
        const QRegularExpression body(
            uR"(^\{"open_shift_id":"%1","timestamp":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","transactions_count":3,)"
            uR"("payment_entries_count":1,"closing_amounts":\[\{"payment_method":"Cash","amount":230\.5,)"
            uR"("transactions_count":3,"payment_entries_count":1\},\{"payment_method":"Card","amount":20,)"
            uR"("transactions_count":1,"payment_entries_count":0\}\]\}$)"_s.arg(m_shiftId));
        const QList<RecordedRequest> requests = m_site.requests();
        const auto request = std::ranges::find(requests, CloseShiftPath, &RecordedRequest::path);
        QCOMPARE(request->rawQuery, "api_version=4");
        QVERIFY2(body.match(QString::fromUtf8(request->body)).hasMatch(), request->body.constData());

        // The close has to show in three places: no open shift in the store, no session in the
        // manager, and one event saying that no shift is open.
        QVERIFY(!storedOpenShift(*m_manager));
        QVERIFY(!m_manager->session());
        QCOMPARE(events.values(), QList<bool>{false});
        QCOMPARE(m_printer->dialog.documents.size(), 1);
        QVERIFY(m_printer->dialog.documents.first().startsWith("%PDF"));
        QVERIFY(m_printer->dialog.documents.first().contains(QByteArray("Closing report " + m_shiftId.toLatin1())));
        QVERIFY(m_dialogs.errors.isEmpty() && m_dialogs.warnings.isEmpty());
        QVERIFY(!cubit.state().isLoading);
        // The request to leave comes after a delay, so there is none yet when closeShift()
        // returns, and the wait below has to catch it.
        QCOMPARE(leave.size(), 0);
        QVERIFY(leave.wait(3000));
    }

    void nothingCountedAsksFirst_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("closed");
        QTest::newRow("declined") << u"Main POS"_s << std::optional(false) << 1 << false;
        QTest::newRow("dismissed") << u"Main POS"_s << std::optional<bool>() << 1 << false;
        QTest::newRow("accepted") << u"Main POS"_s << std::optional(true) << 1 << true;
        // The answer would decline, yet the shift closes, because the question is not put to this
        // user.
        QTest::newRow("a sales user counts nothing") << u"Sales Desk"_s << std::optional(false) << 0 << true;
        QTest::newRow("a user of neither role is asked") << u"Back Office"_s << std::optional(false) << 1 << false;
    }
    void nothingCountedAsksFirst()
    {
        QFETCH(QString, profile);
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, closed);
        // This shift has no sales and nothing is counted, so roles and answer alone decide the
        // outcome.
        openShiftOf(profile);
        m_dialogs.answer = answer;
        CloseShiftCubit &cubit = makeCubit();
        QCOMPARE(cubit.state().showsAmounts(), profile == "Main POS"_L1);
        QCOMPARE(waitForTask(cubit.closeShift()), closed);
        // Compares with the value of the row's "questions" column, which is why that column is not
        // fetched above.
        QTEST(m_dialogs.questions, "questions");
        // A declined or dismissed question must stop the close before the server hears of it;
        // otherwise the shift would be closed there and open here.
        QCOMPARE(requestsTo(CloseShiftPath), closed ? 1 : 0);
        QCOMPARE(storedOpenShift(*m_manager).has_value(), !closed);
    }

    void aRefusedCloseKeepsTheShiftOpen()
    {
        openTradedShift();
        ShiftEvents events;
        CloseShiftCubit &cubit = makeCubit();
        cubit.updateClosingAmount(u"Cash"_s, 235);
        // The script holds a single refusal, so the second close below is answered by the desk as
        // usual.
        m_site.script("POST", CloseShiftPath,
                      {FakeResponse::applicationError(417, u"ValidationError"_s, u"Counts do not match"_s)});
        QVERIFY(!waitForTask(cubit.closeShift()));
        // The server's own words are shown, as a toast and not in the error dialog.
        QCOMPARE(m_dialogs.toasts, QStringList{u"Counts do not match"_s});
        QVERIFY(storedOpenShift(*m_manager));
        QVERIFY(events.values().isEmpty());
        QVERIFY(!cubit.state().isLoading);
        // The state keeps its shift after the refusal, so the user can try again without loading
        // the screen anew.
        QVERIFY(cubit.state().isInitialized());

        QVERIFY(waitForTask(cubit.closeShift()));
        QVERIFY(!storedOpenShift(*m_manager));
    }

    void theServersWarningIsShownAndTheCloseAnnounced()
    {
        openTradedShift();
        m_desk.setCloseWarning(u"The counted cash differs from the expected cash"_s);
        ShiftEvents events;
        CloseShiftCubit &cubit = makeCubit();
        QSignalSpy leave(&cubit, &CloseShiftCubit::leaveRequested);
        cubit.updateClosingAmount(u"Cash"_s, 10);
        const bool closed = waitForTask(cubit.closeShift());
        // The desk is shared by all tests, and a failing check returns at once, so the warning is
        // cleared before anything is checked.
        m_desk.setCloseWarning(QString());
        QVERIFY(closed);
        QCOMPARE(m_dialogs.warnings, QStringList{u"The counted cash differs from the expected cash"_s});
        QCOMPARE(events.values(), QList<bool>{false});
        QVERIFY(!storedOpenShift(*m_manager));
        // Waits half a second past the delay: after a warning the screen is not asked to leave, so
        // the user can read it.
        QVERIFY(!leave.wait(int(CloseShiftCubit::LeaveDelay.count()) + 500));
    }

    void aReportThatCannotBeFetchedLeavesTheCloseStanding()
    {
        openTradedShift();
        CloseShiftCubit &cubit = makeCubit();
        cubit.updateClosingAmount(u"Cash"_s, 235);
        // Only the report's download fails. The server has closed the shift by then, so the close
        // still counts as done and the user is told about the report alone.
        m_site.script("GET", FakeShiftDesk::reportPath(m_shiftId),
                      {FakeResponse::applicationError(404, u"NotFound"_s, u"No such file"_s)});
        QVERIFY(waitForTask(cubit.closeShift()));
        QCOMPARE(m_dialogs.errors, QStringList{text(u"close_shift_pdf_download_failed"_s)});
        QVERIFY(m_printer->dialog.documents.isEmpty());
        QVERIFY(!storedOpenShift(*m_manager));
    }

    void aCloseWithoutAReportPrintsNothing()
    {
        openTradedShift();
        m_desk.setReportsServed(false);
        CloseShiftCubit &cubit = makeCubit();
        cubit.updateClosingAmount(u"Cash"_s, 235);
        const bool closed = waitForTask(cubit.closeShift());
        // Put back before the checks, for a failing one would leave the shared desk without
        // reports for later tests.
        m_desk.setReportsServed(true);
        QVERIFY(closed);
        QVERIFY(m_printer->dialog.documents.isEmpty());
        // A close that comes without a report is no failure, unlike a report that cannot be
        // fetched.
        QVERIFY(m_dialogs.errors.isEmpty());
    }

    void salesWaitingToBeSentGoFirst()
    {
        openTradedShift(false);
        auto reachability = std::make_unique<SwitchedReachability>();
        // Ownership moves to the offline controller in the next statement; this pointer stays
        // valid as long as that controller lives.
        auto *switched = reachability.get();
        AppOfflineController offline(std::make_unique<ConnectivitySource>(), std::move(reachability),
                                     ReachabilitySettings{}, nullptr);
        Q_EMIT switched->statusChanged(false);
        // The session gets a database controller of its own for the same site, so it finds the
        // sale stored through the manager.
        auto session = std::make_shared<POSSession>(
            *storedOpenShift(*m_manager), POSProfileData{},
            std::make_shared<POSDatabaseController>(m_manager->dbController().siteName()));
        // Intervals of an hour keep the timers out of the test, so that sending happens through
        // syncNow() when the cubit asks for it.
        POSSyncTransactionController sync(session, 1h, m_user, offline,
                                          POSSyncTransactionController::Options{.failedSyncInterval = 1h});
        // The callback refers to the local `sync`, while m_cubit lives on until cleanup(), so no
        // close may be started after this test returns.
        CloseShiftCubit &cubit = makeCubit([&sync] { return sync.syncNow(); });
        cubit.updateClosingAmount(u"Cash"_s, 235);

        // Offline: the waiting sale cannot go, so the shift stays open and says why.
        QVERIFY(!waitForTask(cubit.closeShift()));
        // The format is given 1 because just the split sale is waiting.
        QCOMPARE(m_dialogs.errors, QStringList{m_environment.localizations().valueOfFormat(
                                       u"close_shift_waiting_sales_format"_s, {u"1"_s})});
        QCOMPARE(requestsTo(CloseShiftPath), 0);
        QVERIFY(storedOpenShift(*m_manager));

        Q_EMIT switched->statusChanged(true);
        QVERIFY(waitForTask(cubit.closeShift()));
        auto store = waitForTask(m_manager->dbController().getPOSTransactionRepository());
        QCOMPARE(waitForTask(store.getUnsyncedShiftTransactionCount(m_shiftId)), 0);
        // Shows that the sale reached the server and was not merely marked as sent here. The order
        // check below needs this too, as a missing sync request would give index -1 and pass.
        QVERIFY(!m_ledger.stored().isEmpty());
        QList<QString> paths;
        for (const RecordedRequest &request : m_site.requests()) {
            paths.append(request.path);
        }
        // Even the last sync request has to come before the first close request, so that the
        // server has the shift's sales when it closes it.
        QVERIFY(paths.lastIndexOf(u"/api/method/vexa_pos.api.sync_transactions"_s) < paths.indexOf(CloseShiftPath));
        QVERIFY(!storedOpenShift(*m_manager));
    }

    void withoutASynchroniserWaitingSalesKeepTheShiftOpen()
    {
        openTradedShift(false);
        // Made without a sender, so the waiting sale has no way out and the close must be refused.
        CloseShiftCubit &cubit = makeCubit();
        cubit.updateClosingAmount(u"Cash"_s, 235);
        QVERIFY(!waitForTask(cubit.closeShift()));
        QCOMPARE(m_dialogs.errors.size(), 1);
        QCOMPARE(requestsTo(CloseShiftPath), 0);
    }

    void aPaymentEntryWaitingToBeSentKeepsTheShiftOpen()
    {
        openTradedShift();
        auto store = waitForTask(m_manager->dbController().getPOSTransactionRepository());
        POSPaymentEntry entry = paymentEntry(u"Receive"_s, u"Cash"_s, 15);
        entry.shiftId = m_shiftId;
        // Stored as waiting, unlike the entry of openTradedShift(), which does not hold up a
        // close.
        waitForTask(store.addWaitingPaymentEntry(entry, u"{}"_s));
        CloseShiftCubit &cubit = makeCubit();
        // The waiting entry is already part of the expected cash: 235 + 15 = 250.
        QCOMPARE(cubit.state().getShiftAmount(u"Cash"_s)->expectedClosingAmount, Money::of(250));
        cubit.updateClosingAmount(u"Cash"_s, 250);
        QVERIFY(!waitForTask(cubit.closeShift()));
        // The sales have all been sent, so the 1 in this message is the payment entry.
        QCOMPARE(m_dialogs.errors, QStringList{m_environment.localizations().valueOfFormat(
                                       u"close_shift_waiting_sales_format"_s, {u"1"_s})});
        QCOMPARE(requestsTo(CloseShiftPath), 0);
    }

    void aCloseTheStoreMissedIsRecordedLater()
    {
        openTradedShift();
        QVERIFY(waitForTask(m_manager->ensureSessionOpened(false)));
        ShiftEvents events;
        CloseShiftCubit &cubit = makeCubit();
        cubit.updateClosingAmount(u"Cash"_s, 235);
        // Broken after the cubit has loaded, and for updates of the shift table alone, so the
        // close gets through to the server and fails when it is recorded here.
        const QString trigger = breakWrites(*m_manager, u"POSShiftEntity"_s, u"UPDATE"_s);
        // Still a success, since the server has closed the shift; the error dialog tells the user
        // that it was not saved.
        QVERIFY(waitForTask(cubit.closeShift()));
        QCOMPARE(m_dialogs.errors, QStringList{text(u"shift_closed_not_saved"_s)});
        QCOMPARE(events.values(), QList<bool>{false});
        QVERIFY(!m_manager->session());
        // The store still holds the shift as open, which is the disagreement the journal has to
        // settle.
        QVERIFY(storedOpenShift(*m_manager));

        // The writes must work again before recover() runs, as it has to update the same table.
        repairWrites(*m_manager, trigger);
        ShiftJournal journal(*m_manager);
        QVERIFY(!waitForTask(journal.recover()));
        QVERIFY(!storedOpenShift(*m_manager));
        // Still the one request from the close itself: recovery brings the store up to date
        // without closing on the server again.
        QCOMPARE(requestsTo(CloseShiftPath), 1);
    }

    void aScreenLeftDuringTheCallStillClosesTheShiftHere()
    {
        openTradedShift();
        ShiftEvents events;
        CloseShiftCubit &cubit = makeCubit();
        cubit.updateClosingAmount(u"Cash"_s, 235);
        // The delay of 200 ms keeps the call under way while the cubit is destroyed below.
        m_site.script("POST", CloseShiftPath,
                      {FakeResponse::envelope(QJsonObject{{u"close_shift_id"_s, u"CLOSE-1"_s}}).delayedBy(200ms)});
        // Started without waiting, so that control returns here while the request is still
        // travelling.
        runDetached(cubit.closeShift());
        m_cubit.reset();
        // The rest of the close has to finish without the cubit: the shift is closed in the store
        // and announced, though the screen is gone. The check is repeated because the reply
        // arrives later.
        QTRY_VERIFY(!storedOpenShift(*m_manager));
        QCOMPARE(events.values(), QList<bool>{false});
    }

    void aScreenLeftBeforeTheDelayIsNotAskedToLeave()
    {
        openTradedShift();
        CloseShiftCubit &cubit = makeCubit();
        QSignalSpy leave(&cubit, &CloseShiftCubit::leaveRequested);
        cubit.updateClosingAmount(u"Cash"_s, 235);
        QVERIFY(waitForTask(cubit.closeShift()));
        // The close is complete but the delay still runs; destroying the cubit now must take the
        // pending leave request with it.
        m_cubit.reset();
        QTest::qWait(int(CloseShiftCubit::LeaveDelay.count()) + 300); // longer than the delay: no leave may come
        QCOMPARE(leave.size(), 0);
    }
};

QTEST_MAIN(TestCloseShiftCubit)
#include "tst_close_shift_cubit.moc"
