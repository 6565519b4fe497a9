// The loss-of-sale state holder against the fake site, and the POS home's open-shift state.

#include "app/core/event_bus.h"
#include "fake_site.h"
#include "periphery_endpoints.h"
#include "pos_v3/transactions/loss_of_sale_cubit.h"
#include "pos_v3/transactions/pos_home_cubit.h"
#include "pos_v3/transactions/pos_shift_state_changed_event.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Shared by the filter in reports() and the scripted refusal, so both mean the same endpoint.
const QString CreatePath = u"/api/method/vexa_pos.api.create_loss_of_sale"_s;
} // namespace

// The site starts once and is reset before each test, while every cubit is built inside the test
// that uses it. The loss-of-sale tests go through the site; the two home tests need none, since
// their cubit takes its answer from a callback.
class TestLossOfSaleAndHome : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    FakeSite m_site;

    // Waits for the reasons, because selectReason() accepts nothing that is not in the loaded
    // list. The outcome is not checked here, so a test can also use it to obtain a cubit whose
    // load has failed.
    std::unique_ptr<LossOfSaleCubit> loadedCubit()
    {
        UserSessionData session;
        session.site = m_site.url();
        session.token = u"token"_s;
        auto cubit = std::make_unique<LossOfSaleCubit>(session);
        waitForTask(cubit->getLossOfSaleReasons());
        return cubit;
    }

    // Loading the reasons is a request to the site too, so the path filter leaves only the
    // submissions. They stay in arrival order, which makes constLast() the newest one.
    QList<RecordedRequest> reports() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_site.requests()) {
            if (request.path == CreatePath) {
                found.append(request);
            }
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Added once for the whole run: the tests count on these endpoints still answering after
        // each reset().
        addPeripheryEndpoints(m_site);
        QVERIFY(m_site.start());
    }
    // Requests left from an earlier test would break the checks that no report was sent.
    void init() { m_site.reset(); }

    void reasonsLoadOrFail()
    {
        auto cubit = loadedCubit();
        QCOMPARE(cubit->state().getLossOfSalesReasons, RequestStatus::success);
        QCOMPARE(cubit->state().lossOfSalesReasons.size(), 3);

        // Scripted after the first cubit has loaded, so the refusal meets only the second one. The
        // text shown is the message of the error, not its title "Closed".
        m_site.script("GET", u"/api/method/vexa_pos.api.get_loss_of_sale_reasons"_s,
                      {FakeResponse::applicationError(417, u"Closed"_s, u"Reasons are not set up"_s)});
        auto failing = loadedCubit();
        QCOMPARE(failing->state().getLossOfSalesReasons, RequestStatus::error);
        QCOMPARE(failing->state().reasonsErrorText(), u"Reasons are not set up"_s);
        QVERIFY(failing->state().lossOfSalesReasons.isEmpty());
    }

    void onlyLoadedReasonsCanBeChosen()
    {
        auto cubit = loadedCubit();
        cubit->selectReason(u"Unknown"_s);
        QCOMPARE(cubit->state().selectedReason, std::nullopt);
        cubit->selectReason(u"Other"_s);
        QCOMPARE(cubit->state().selectedReason, u"Other"_s);
        // An unknown reason is ignored rather than taken as a clearing: the earlier choice stays.
        cubit->selectReason(u"Unknown"_s);
        QCOMPARE(cubit->state().selectedReason, u"Other"_s);
        // Gives clearReason() some text to empty; without it the next comparison would hold
        // whatever the method did.
        cubit->setProperty("reasonText", u"Other"_s);
        cubit->clearReason();
        QCOMPARE(cubit->property("reasonText").toString(), QString());
        QVERIFY(!cubit->state().canSubmit());
    }

    // Qt Test pairs this table with refusedInputSendsNothing() by the _data suffix. An empty
    // reason means none is chosen, and "cleared" is a marker for one chosen and then taken back,
    // not the name of a reason.
    void refusedInputSendsNothing_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("itemCode");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("toast");
        // The description is filled in, so the reason is all that this row lacks.
        QTest::newRow("no reason") << QString() << QString() << QString() << u"gone"_s
                                   << u"Please choose the reason of the lost sale."_s;
        QTest::newRow("reason cleared") << u"cleared"_s << QString() << QString() << u"gone"_s
                                        << u"Please choose the reason of the lost sale."_s;
        // Three spaces are not an empty string, yet they must count as no description.
        QTest::newRow("blank description without item") << u"Other"_s << QString() << QString() << u"   "_s
                                                        << u"Please describe the lost sale."_s;
        // With an item the quantity is what gets checked: the description is empty in this row and
        // the next, and the toast still speaks of the quantity.
        QTest::newRow("quantity not a number") << u"Other"_s << u"I1"_s << u"two"_s << QString()
                                               << u"Enter a quantity above zero."_s;
        // Zero does parse as a number, so this row tests the lower bound and not the parsing.
        QTest::newRow("quantity zero") << u"Other"_s << u"I1"_s << u"0"_s << QString()
                                       << u"Enter a quantity above zero."_s;
    }
    void refusedInputSendsNothing()
    {
        QFETCH(QString, reason);
        QFETCH(QString, itemCode);
        QFETCH(QString, quantity);
        QFETCH(QString, description);
        QFETCH(QString, toast);
        auto cubit = loadedCubit();
        if (reason == "cleared"_L1) {
            cubit->selectReason(u"Other"_s);
            cubit->clearReason();
        } else if (!reason.isEmpty()) {
            cubit->selectReason(reason);
        }
        cubit->setProperty("quantity", quantity);
        cubit->setProperty("description", description);
        QSignalSpy toasts(cubit.get(), &LossOfSaleCubit::toastRequested);
        // An empty cell stands for a sale without an item, which the cubit takes as nullopt and
        // not as an empty code.
        const bool sent = waitForTask(
            cubit->createLossOfSale(itemCode.isEmpty() ? std::nullopt : std::optional<QString>(itemCode)));
        QVERIFY(!sent);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), toast);
        // The status is still initial, not error: refused input never becomes a submission, so no
        // failed one is shown.
        QCOMPARE(cubit->state().submitLossOfSaleStatus, RequestStatus::initial);
        QVERIFY(reports().isEmpty());
    }

    void lostSaleRecordedWithItsReason()
    {
        auto cubit = loadedCubit();
        cubit->selectReason(u"Out of Stock"_s);
        // The spaces are dropped before parsing: " 3 " goes out as the number 3.
        cubit->setProperty("quantity", u" 3 "_s);
        QSignalSpy closing(cubit.get(), &LossOfSaleCubit::closeRequested);
        QSignalSpy toasts(cubit.get(), &LossOfSaleCubit::toastRequested);
        QVERIFY(waitForTask(cubit->createLossOfSale(u"I1"_s)));
        // The body is compared as text, so the order of the keys and the empty string for a
        // missing description are part of the check.
        QCOMPARE(reports().constLast().body, R"({"item":"I1","qty":3,"reason":"Out of Stock","description":""})");
        QCOMPARE(cubit->state().submitLossOfSaleStatus, RequestStatus::success);
        QCOMPARE(closing.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), u"The lost sale has been recorded."_s);

        auto withoutItem = loadedCubit();
        withoutItem->selectReason(u"Other"_s);
        withoutItem->setProperty("quantity", u"5"_s); // not asked without an item
        // Unlike the quantity, the description is sent as typed, outer spaces included.
        withoutItem->setProperty("description", u" Asked for a brand we do not keep "_s);
        QVERIFY(waitForTask(withoutItem->createLossOfSale(std::nullopt)));
        QCOMPARE(reports().constLast().body,
                 R"({"item":null,"qty":null,"reason":"Other","description":" Asked for a brand we do not keep "})");
    }

    void serverRefusalKeepsTheInput()
    {
        // Only the POST is scripted, so the reasons still load and one can be chosen.
        m_site.script("POST", CreatePath, {FakeResponse::applicationError(417, u"Invalid"_s, u"Item is disabled"_s)});
        auto cubit = loadedCubit();
        cubit->selectReason(u"Other"_s);
        cubit->setProperty("description", u"note"_s);
        QSignalSpy closing(cubit.get(), &LossOfSaleCubit::closeRequested);
        QSignalSpy toasts(cubit.get(), &LossOfSaleCubit::toastRequested);
        QVERIFY(!waitForTask(cubit->createLossOfSale(u"I9"_s)));
        QCOMPARE(cubit->state().submitLossOfSaleStatus, RequestStatus::error);
        QCOMPARE(cubit->state().submitErrorText(), u"Item is disabled"_s);
        QCOMPARE(toasts.at(0).at(0).toString(), u"Item is disabled"_s);
        // Without closeRequested the form stays open, and the input checked below is there for
        // another try.
        QCOMPARE(closing.count(), 0);
        QCOMPARE(cubit->property("description").toString(), u"note"_s);
        QCOMPARE(cubit->state().selectedReason, u"Other"_s);
    }

    void homeKnowsWhetherAShiftIsOpen()
    {
        bool open = true;
        // The callback reads the variable by reference, so changing it later changes the answer of
        // the next check on the same cubit.
        PosHomeCubit cubit([&open]() -> QCoro::Task<bool> { co_return open; });
        QCOMPARE(cubit.state(), POSHomeState::initial(false));
        QList<POSHomeState> states;
        // Connected after construction, so the list starts with the first change and lacks the
        // state the cubit was born with.
        connect(&cubit, &PosHomeCubit::stateChanged, this, [&] { states.append(cubit.state()); });

        waitForTask(cubit.checkOpenShift());
        // The flag of initial() tells that a check is running, while the flag of success() tells
        // whether a shift is open. The second check below shows the difference: it gives
        // initial(true) although the answer is false.
        QCOMPARE(states, (QList<POSHomeState>{POSHomeState::initial(true), POSHomeState::success(true)}));
        QVERIFY(cubit.state().hasOpenShiftValue());

        // A check while a success state is current passes through the initial state again.
        open = false;
        waitForTask(cubit.checkOpenShift());
        // The first two entries belong to the first check.
        QCOMPARE(states.mid(2), (QList<POSHomeState>{POSHomeState::initial(true), POSHomeState::success(false)}));

        // The event changes the state without a new check, from success(false) to success(true),
        // and does so before fire() returns, as nothing is awaited here.
        eventBus().fire(POSShiftStateChangedEvent{true});
        QCOMPARE(cubit.state(), POSHomeState::success(true));
        // The bus is shared and goes on delivering after this, so a closed cubit has to ignore the
        // event that follows.
        cubit.close();
        eventBus().fire(POSShiftStateChangedEvent{false});
        QCOMPARE(cubit.state(), POSHomeState::success(true));
    }

    void homeCheckThatFailsStopsLoading()
    {
        // The co_return is never reached, but it makes the lambda a coroutine. The exception is
        // then kept in the task and appears when the cubit awaits it, instead of leaving the call
        // itself.
        PosHomeCubit cubit([]() -> QCoro::Task<bool> {
            throw std::runtime_error("database is locked");
            co_return false;
        });
        // The exception must not come out of the check, and the running flag must fall back to
        // false, or the home would load for ever.
        waitForTask(cubit.checkOpenShift());
        QCOMPARE(cubit.state(), POSHomeState::initial(false));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included
// after it.
QTEST_MAIN(TestLossOfSaleAndHome)
#include "tst_loss_of_sale_and_home.moc"
