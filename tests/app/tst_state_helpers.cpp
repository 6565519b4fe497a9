// State controllers and the small shared helpers: transitions and their log lines, the state guard,
// loading flags, the event bus, the instance registry and the list helpers.

#include "app/core/app_dialogs.h"
#include "app/core/coroutines.h"
#include "app/core/event_bus.h"
#include "app/core/instance_locator.h"
#include "app/core/iterable_extension.h"
#include "app/core/loader_scope.h"
#include "pos_v3/transactions/landscape/sales_screen_dialogs.h"
#include "app/core/state_controller.h"

#include "test_environment.h"
#include "test_waits.h"

#include <QProperty>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Holds no data, so two of these compare equal. It has no toString(), unlike LoadedState, yet the
// expected log lines name both states by the bare type name.
struct LoadingState {
    bool operator==(const LoadingState &) const = default;
};
struct LoadedState {
    int items = 0;
    QString toString() const { return u"Instance of 'LoadedState'"_s; }
    // Compares items, so LoadedState{2} set over LoadedState{2} is an equal state, while
    // LoadedState{1} and LoadedState{2} differ.
    bool operator==(const LoadedState &) const = default;
};
using ScreenState = std::variant<LoadingState, LoadedState>;

struct TransactionChangedEvent {
    int id;
};
} // namespace

class TestStateHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controllerLogsTransitionsAndTellsOnlyChanges()
    {
        // Declared before the controller, so it is destroyed after it and its log history covers
        // the controller's whole life.
        TestEnvironment environment;
        StateController<ScreenState> controller(LoadingState{}, makeLogger(u"Return Invoice"_s));
        // Attached after construction, so the count covers the setState calls alone.
        QSignalSpy changed(&controller, &StateControllerBase::stateChanged);
        controller.setState(LoadedState{2});
        controller.setState(LoadedState{2}); // logged, not told
        QCOMPARE(changed.size(), 1);
        QCOMPARE(controller.ensureState<LoadedState>().items, 2);

        QStringList lines;
        for (const LogRecord &record : environment.logHistory().records()) {
            lines.append(record.message);
        }
        // Two setState calls give three lines, because construction logs the initial state too.
        // The comparison is exact, so any further record in this environment's history would fail
        // it.
        QCOMPARE(lines, (QStringList{u"Initial state: LoadingState"_s, u"State transition: LoadingState -> LoadedState"_s,
                                     u"State transition: LoadedState -> LoadedState"_s}));
    }

    void aWrongStateStopsTheOperationAndTellsTheUser()
    {
        TestEnvironment environment;
        StateController<ScreenState> controller(LoadingState{}, makeLogger(u"Sales"_s));
        QSignalSpy dialogs(&environment.dialogs(), &AppDialogs::errorDialogRequested);
        try {
            (void)controller.ensureState<LoadedState>();
            // Reached only when ensureState returns instead of throwing.
            QFAIL("no error");
        } catch (const UnexpectedStateError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"Unexpected state. Expected LoadedState but got LoadingState"_s);
        }
        // The failed check both throws and asks for one error dialog, and the controller stays in
        // the state it had.
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(std::holds_alternative<LoadingState>(controller.state()));
        // A text without the "Instance of" wrapper comes back unchanged.
        QCOMPARE(stripInstanceOf(u"plain"_s), u"plain"_s);
    }

    void loaderScopeLowersEveryFlagItRaised()
    {
        // The flags are declared before the scope, which works on them by address, so they outlive
        // it.
        QProperty<bool> creating(false);
        QProperty<bool> submitting(false);
        LoaderScope scope;
        scope.finish(); // nothing started: nothing happens
        scope.start(QBindable<bool>(&creating));
        scope.start(QBindable<bool>(&submitting));
        // Starting the second flag leaves the first one raised; the single finish() below then
        // lowers both.
        QVERIFY(creating && submitting);
        scope.finish();
        QVERIFY(!creating && !submitting);
    }

    void eventBusDeliversByTypeUntilCancelled()
    {
        // The handler keeps a reference to this list, so the list is declared before the
        // subscription and outlives it.
        QList<int> received;
        EventSubscription subscription = eventBus().subscribe<TransactionChangedEvent>(
            [&received](const TransactionChangedEvent &event) { received.append(event.id); });
        // No event loop runs before the final comparison, so the handler has to be called within
        // fire() itself.
        eventBus().fire(TransactionChangedEvent{1});
        eventBus().fire(LoadingState{}); // another type
        subscription.cancel();
        eventBus().fire(TransactionChangedEvent{2});
        QCOMPARE(received, QList<int>{1});
    }

    void putOverReplacesTheRegisteredInstance()
    {
        // The returned handle keeps the first instance alive, so it still reads 1 after the second
        // putOver has taken its place in the registry.
        auto first = InstanceLocator::instance().putOver(std::make_shared<LoadedState>(LoadedState{1}));
        InstanceLocator::instance().putOver(std::make_shared<LoadedState>(LoadedState{2}));
        QCOMPARE(InstanceLocator::instance().find<LoadedState>()->items, 2);
        QCOMPARE(first->items, 1);
        // A type that was not registered is answered with null, not with an exception.
        QCOMPARE(InstanceLocator::instance().find<LoadingState>(), nullptr);
    }

    void theDateChooserAnswersOnceItCloses_data()
    {
        // The ending column picks the branch the test takes to finish the request; an invalid
        // QDate in the expected column stands for no date.
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("a day taken") << u"picked"_s << QDate(2027, 3, 4);
        QTest::newRow("closed without a day") << u"closed"_s << QDate();
        // The client closes with the chooser open: no date, and nothing read of a cancelled answer.
        QTest::newRow("dialogs gone") << u"gone"_s << QDate();
    }

    void theDateChooserAnswersOnceItCloses()
    {
        QFETCH(QString, ending);
        QFETCH(QDate, expected);
        // Held by pointer so that the "gone" row can destroy the dialogs while the request is
        // still open.
        auto dialogs = std::make_unique<SalesScreenDialogs>([](QString, bool) -> QCoro::Task<> { co_return; }, nullptr);
        QSignalSpy requested(dialogs.get(), &SalesScreenDialogs::datePickerRequested);
        // The outer optional tells whether the coroutine has got past its co_await, the inner one
        // whether a date was chosen. Closing without a day sets the outer and leaves the inner
        // empty.
        std::optional<std::optional<QDate>> answer;
        // A lambda coroutine reaches its captures through the lambda object, so this one is a
        // named local that lives until the answer is in. The pointer is a parameter and is
        // therefore copied into the coroutine's frame.
        const auto pick = [&answer](SalesScreenDialogs *dialogs) -> QCoro::Task<> {
            answer = co_await dialogs->pickDate(QDate(2027, 1, 1), QDate(2036, 1, 1), QDate(2027, 1, 1));
        };
        runDetached(pick(dialogs.get()));
        QCOMPARE(requested.size(), 1);
        // The signal's first argument identifies the request and has to be handed back with the
        // answer.
        const int id = requested.at(0).at(0).toInt();
        if (ending == "picked"_L1) {
            dialogs->datePicked(id, QDate(2027, 3, 4));
        } else if (ending == "closed"_L1) {
            dialogs->datePicked(id, QDate());
        } else {
            dialogs.reset();
        }
        // The coroutine may be resumed through the event loop, so the test waits instead of
        // checking at once.
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->value_or(QDate()), expected);
        // value_or above gives an invalid date both for an empty answer and for one holding an
        // invalid date. This check insists on the empty one.
        QCOMPARE(answer->has_value(), expected.isValid());
    }

    // The sale's confirmations clear it (New over a sale being built) or the held ones: each opens on cancel,
    // so that an Enter (a scan's) keeps the work.
    void theSalesQuestionsOpenOnCancel()
    {
        TestEnvironment environment;
        SalesScreenDialogs dialogs([](QString, bool) -> QCoro::Task<> { co_return; }, nullptr);
        QSignalSpy asked(&environment.dialogs(), &AppDialogs::questionDialogRequested);
        std::optional<bool> answer;
        const auto ask = [&answer](SalesScreenDialogs *dialogs) -> QCoro::Task<> {
            answer = co_await dialogs->confirm(u"clear_transaction"_s, u"proceed"_s, u"cancel"_s);
        };
        runDetached(ask(&dialogs));
        QCOMPARE(asked.size(), 1);
        // The sixth argument of the signal is the flag for opening on cancel.
        QCOMPARE(asked.at(0).at(5).toBool(), true);
        environment.dialogs().questionDialogClosed(asked.at(0).at(0).toInt(), false);
        // An optional keeps "declined" apart from "not answered yet", which a plain bool starting
        // as false could not.
        QTRY_COMPARE(answer, std::optional(false));
    }

    void listHelpers()
    {
        const QList<int> numbers{1, 2, 3, 4};
        QCOMPARE(mapL(numbers, [](int n) { return n * 10; }), (QList<int>{10, 20, 30, 40}));
        // An odd number gives two copies and an even one gives nullopt, which adds nothing: 1 and
        // 3 become 1, 1, 3, 3.
        QCOMPARE(mapManyL(numbers, [](int n) { return n % 2 ? std::optional(QList<int>{n, n}) : std::nullopt; }),
                 (QList<int>{1, 1, 3, 3}));
        QCOMPARE(mapManyL(numbers, [](int) { return std::optional<QList<int>>(); }), QList<int>());
        // Groups stand in the order their key first appears, not sorted: b1 opens group b, a1
        // opens a, and b2 joins b, so b comes first with the values 1 and 2.
        const auto groups = aggregate(QStringList{u"b1"_s, u"a1"_s, u"b2"_s}, [](const QString &s) { return s.left(1); },
                                      [](const QString &s) { return s.mid(1); });
        QCOMPARE(groups, (QList<std::pair<QString, QStringList>>{{u"b"_s, {u"1"_s, u"2"_s}}, {u"a"_s, {u"1"_s}}}));
        QVERIFY(aggregate(QList<int>(), [](int n) { return n; }, [](int n) { return n; }).isEmpty());
        QCOMPARE(reversedL(numbers), (QList<int>{4, 3, 2, 1}));
    }
};

QTEST_GUILESS_MAIN(TestStateHelpers)
#include "tst_state_helpers.moc"
