// The master-data loading screen over a real run against the fake site: each step's mark, the
// progress ring, cancel while running and "ok" once the run has ended.

#include "api/api_calls.h"
#include "pos_v3/master_data/master_data_cubit.h"
#include "pos_v3/master_data/pos_cache_client.h"

#include "fake_display_keep_awake.h"
#include "pos_demo_site.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "wait_for_task.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// The screen pushed onto a navigator, as its openers push it.
const QByteArray PushedLoader = R"(
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
import VexaSell.App

StackView {
    id: stack

    required property var cubit
    required property bool canCancel

    width: 1280
    height: 800
    initialItem: Item {}
    Component.onCompleted: {
        Navigation.navigator = stack;
        Navigation.normalNavigate(loader, {}, null);
    }

    MasterDataLoader {
        id: loader

        controller: stack.cubit
        canCancel: stack.canCancel
    }
}
)";

/// Repeated items hang in the visual tree only, so they are looked up there.
QQuickItem *findItem(QQuickItem *parent, const QString &objectName)
{
    // A hidden match does not end the search: the walk goes on into its children and then its
    // siblings. The parent passed in is never tested itself.
    for (QQuickItem *child : parent->childItems()) {
        if (child->objectName() == objectName && child->isVisible()) {
            return child;
        }
        if (QQuickItem *found = findItem(child, objectName)) {
            return found;
        }
    }
    // Finding nothing is an ordinary result here: isShown() turns it into false, stepState() and
    // checkMark() into an empty string.
    return nullptr;
}
} // namespace

// Each test builds its own fake site, cubit and window; the environment and the database
// controller are renewed around it by init() and cleanup().
class TestMasterDataViews : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<FakeSite> m_site;
    std::shared_ptr<POSDatabaseController> m_controller;
    // Counts up across the tests, so every controller gets a database name of its own: site-1,
    // then site-2.
    int m_siteNumber = 0;

    // Gives null when the site cannot start, so callers must check the result first. The site is
    // kept in a member because the cubit's clients talk to its address for as long as the cubit
    // runs.
    std::unique_ptr<MasterDataCubit> makeCubit(const PosDemoData &data)
    {
        m_site = std::make_unique<FakeSite>();
        if (!m_site->start()) {
            return nullptr;
        }
        addPosEndpoints(*m_site, data);
        return std::make_unique<MasterDataCubit>(
            data.profileId, std::make_shared<POSClient>(m_site->url(), u"token-1"_s),
            std::make_shared<POSCacheClient>(m_controller), std::make_shared<StreamFileClient>(m_site->url(), u"token-1"_s), false,
            MasterDataCubit::PackageSettings{m_environment->tempPath()}, std::make_shared<FakeDisplayKeepAwake>());
    }

    // An absent or hidden step gives an empty string, so a comparison fails with a readable
    // message instead of dereferencing null.
    static QString stepState(const ViewHarness &harness, int step)
    {
        const QQuickItem *band = findItem(harness.root(), u"masterDataStep_"_s + QString::number(step));
        return band ? band->property("stateName").toString() : QString();
    }

    // Only the file name of the image is compared, so the folder it is loaded from does not
    // matter.
    static QString checkMark(const ViewHarness &harness, int step)
    {
        const QQuickItem *mark = findItem(harness.root(), u"masterDataStepCheck_"_s + QString::number(step));
        return mark ? mark->property("source").toUrl().fileName() : QString();
    }

    static bool isShown(const ViewHarness &harness, const QString &objectName)
    {
        return findItem(harness.root(), objectName) != nullptr;
    }

private Q_SLOTS:
    void initTestCase() { ApiCalls::setRetryDelay([](int) { return 1ms; }); }

    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        // The path must be set before the controller is made, and it comes from the environment,
        // which therefore has to exist first.
        setDatabasesPath(m_environment->tempPath());
        m_controller = std::make_shared<POSDatabaseController>(u"site-"_s + QString::number(++m_siteNumber));
    }

    void cleanup()
    {
        // Taken down in reverse order of need: the controller goes before the environment whose
        // temporary folder was set as the databases path.
        m_site.reset();
        m_controller.reset();
        m_environment.reset();
    }

    void cancelDuringTheRunMarksEveryStep()
    {
        auto cubit = makeCubit(PosDemoData{});
        QVERIFY(cubit);
        // The ten-second delay outlasts the five seconds a QTRY check waits by default, so step 1
        // is still in flight while its state is examined and when cancel is clicked.
        m_site->script("GET", posEndpointPath(u"get_item_master_data"_s),
                       {FakeResponse::applicationError(417, u"Busy"_s, u"Try later"_s).delayedBy(10s)});
        // Declared after the cubit and so destroyed before it: the view is given a bare pointer to
        // the cubit.
        ViewHarness harness;
        QVERIFY(harness.loadData(PushedLoader, {{u"cubit"_s, QVariant::fromValue(cubit.get())}, {u"canCancel"_s, true}}));
        QTRY_VERIFY(!harness.root()->property("busy").toBool()); // pushed into place
        QCOMPARE(harness.find(u"appBarTitle"_s)->property("text").toString(), u"Master data"_s);
        QVERIFY(!isShown(harness, u"appBarBack"_s));

        // The task is kept rather than awaited, so the screen can be examined in mid-run; it is
        // awaited after the click.
        auto run = cubit->load();
        QTRY_COMPARE(stepState(harness, 1), u"StepState.InProgress"_s);
        QCOMPARE(checkMark(harness, 0), u"checkbox_true_on.svg"_s);
        QVERIFY(findItem(harness.root(), u"masterDataStepBusy_1"_s)); // nothing done yet: no fraction to show
        QCOMPARE(stepState(harness, 2), u"StepState.NotStarted"_s);
        const QQuickItem *notStarted = findItem(harness.root(), u"masterDataStep_2"_s);
        QVERIFY(notStarted);
        QCOMPARE(notStarted->height(), 30.0);
        QVERIFY(!isShown(harness, u"master_data_loader_ok_button"_s));

        // The page in flight is dropped at once, not waited for.
        QVERIFY(harness.click(u"masterDataCancelButton"_s));
        QCOMPARE(waitForTask(std::move(run)), StepResult(false));
        harness.settle();
        QCOMPARE(stepState(harness, 1), u"StepState.Cancelled"_s);
        // Starts at 1 because step 0 had already earned its check mark before the cancel.
        for (int step = 1; step < 5; ++step) {
            QCOMPARE(checkMark(harness, step), u"checkbox_false_off.svg"_s);
        }
        QVERIFY(!isShown(harness, u"masterDataCancelButton"_s));

        QVERIFY(harness.click(u"master_data_loader_ok_button"_s));
        // The stack holds its empty first item and the loader, a depth of 2; "ok" pops the loader
        // and leaves 1.
        QCOMPARE(harness.root()->property("depth").toInt(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void withoutCancelTheRingFollowsTheRowsLeft()
    {
        // 150 items at 50 a page fill three pages, which gives the item step intermediate progress
        // to show.
        auto cubit = makeCubit(PosDemoData{.itemCount = 150, .packagedItemCount = 0, .customerCount = 0, .pageSize = 50});
        QVERIFY(cubit);
        ViewHarness harness;
        QVERIFY(harness.loadData(PushedLoader, {{u"cubit"_s, QVariant::fromValue(cubit.get())}, {u"canCancel"_s, false}}));
        bool cancelShown = false;
        QList<double> ringStarts;
        // Sampled at every state change, because a button or ring that shows only during the run
        // would be gone by the time load() has returned.
        connect(cubit.get(), &MasterDataCubit::stateChanged, this, [&] {
            cancelShown = cancelShown || isShown(harness, u"masterDataCancelButton"_s);
            // While the step has no fraction to show there is no visible ring, so such changes add
            // nothing to the list.
            if (const QQuickItem *ring = findItem(harness.root(), u"masterDataStepProgress_1"_s)) {
                ringStarts.append(ring->property("value").toDouble());
            }
        });
        QCOMPARE(waitForTask(cubit->load()), StepResult(true));
        harness.settle();
        QVERIFY(!cancelShown);
        QCOMPARE(ringStarts, (QList<double>{0.0, 0.5})); // at 50 % and 100 %, each animating from where it was
        for (int step = 0; step < 5; ++step) {
            QCOMPARE(checkMark(harness, step), u"checkbox_true_on.svg"_s);
            // The error item is there even without an error, so the check is on its empty text and
            // not on its absence.
            const QQuickItem *error = findItem(harness.root(), u"masterDataStepError_"_s + QString::number(step));
            QVERIFY(error);
            QCOMPARE(error->property("text").toString(), QString());
        }
        // Ready for Enter: the focus is on "ok" once the run has ended.
        QQuickItem *ok = findItem(harness.root(), u"master_data_loader_ok_button"_s);
        QVERIFY(ok);
        // The key press goes to whatever holds the focus, so it must not be sent before the button
        // has it.
        QTRY_VERIFY(ok->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(harness.root()->property("depth").toInt(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

QTEST_MAIN(TestMasterDataViews)
#include "tst_master_data_views.moc"
