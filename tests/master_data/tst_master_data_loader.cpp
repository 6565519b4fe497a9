// The master-data download from the fake site into a real site database: steps and progress, resuming
// from stored positions, forced reloads, cancellation, and the failures that must keep the position.

#include "api/api_calls.h"
#include "app/core/app_localizations.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"
#include "pos_v3/master_data/master_data_cubit.h"
#include "pos_v3/master_data/pos_cache_client.h"

#include "fake_display_keep_awake.h"
#include "pos_demo_site.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Runs the master-data load against a fake HTTP site and a real database in a temporary folder,
// then checks what the user would see and what was stored. Each test starts a site, builds a cubit
// on the shared cache and waits for its load task; handlers on stateChanged watch or interrupt the
// run midway. The load's result tells whether the run reached its end, not whether the steps
// succeeded: a failed step still gives true, a cancelled or closed run gives false. Step 0 is the
// profile, step 1 the items and step 4 the customers.
const QString Profile = u"Main POS"_s;

// Reduces the steps to their states, in step order, so that one comparison covers the whole run.
QList<StepState> statesOf(const MasterDataState &state)
{
    QList<StepState> states;
    for (const MasterDataStepState &step : state.steps) {
        states.append(step.state);
    }
    return states;
}

// One entry per step. Comparing whole lists also pins the number of steps, so a step added to the
// loader has to be added here and in the cancellation lists.
const QList<StepState> AllCompleted(5, StepState::Completed);
} // namespace

// Lets a whole scripted answer be a column of the data-driven tests.
Q_DECLARE_METATYPE(FakeResponse)

class TestMasterDataLoader : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<FakeSite> m_site;
    std::shared_ptr<POSDatabaseController> m_controller;
    std::shared_ptr<POSCacheClient> m_cache;
    std::shared_ptr<FakeDisplayKeepAwake> m_keepAwake;
    // Qt Test runs all tests on one object, so this keeps counting and each test or data row gets
    // a database name of its own: site-1, site-2 and so on.
    int m_siteNumber = 0;

    /// One site per test: a site stopped right after it started may never stop listening.
    void startSite(const PosDemoData &data = {})
    {
        m_site = std::make_unique<FakeSite>();
        QVERIFY(m_site->start());
        addPosEndpoints(*m_site, data);
    }

    // Needs a started site, since both clients take their URL from it. Cubits made within one test
    // share m_cache, so a second one finds the positions the first one stored.
    std::unique_ptr<MasterDataCubit> makeCubit(bool forceFullReload = false, qint64 maxPackageBytes = DefaultPackageSizeLimit)
    {
        return std::make_unique<MasterDataCubit>(
            Profile, std::make_shared<POSClient>(m_site->url(), u"token-1"_s), m_cache,
            std::make_shared<StreamFileClient>(m_site->url(), u"token-1"_s), forceFullReload,
            MasterDataCubit::PackageSettings{m_environment->tempPath(), maxPackageBytes}, m_keepAwake);
    }

    // Compares the path only; the query is recorded separately, so requests for different pages of
    // one endpoint add up. Counting starts again after clearRequests().
    int requestsTo(const QString &endpoint) const
    {
        int count = 0;
        for (const RecordedRequest &request : m_site->requests()) {
            count += request.path == posEndpointPath(endpoint) ? 1 : 0;
        }
        return count;
    }

    // Works without a site, so a test can store rows before the load begins.
    std::shared_ptr<POSDatabase> database() { return waitForTask(m_controller->database()); }

private Q_SLOTS:
    // Set once for the whole run. The lambda ignores its argument, so each retry waits 1 ms and
    // failing answers don't slow the tests down.
    void initTestCase() { ApiCalls::setRetryDelay([](int) { return 1ms; }); }

    // The environment comes first because its temporary folder has to be set as the databases path
    // before a controller is made.
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        setDatabasesPath(m_environment->tempPath());
        m_controller = std::make_shared<POSDatabaseController>(u"site-"_s + QString::number(++m_siteNumber));
        m_cache = std::make_shared<POSCacheClient>(m_controller);
        m_keepAwake = std::make_shared<FakeDisplayKeepAwake>();
    }

    void cleanup()
    {
        // The environment goes last, as the databases and downloads lie in its folder. The cache
        // shares ownership of the controller, so it is let go before it.
        m_site.reset();
        m_cache.reset();
        m_controller.reset();
        m_environment.reset();
    }

    void theFirstLoadFillsAnEmptyDatabase()
    {
        startSite();
        // Another client on this machine downloading the same package into the same folder.
        QFile other(m_environment->tempPath() + u"/items-package.zip"_s);
        QVERIFY(other.open(QIODevice::WriteOnly) && other.write("another client's") > 0);
        other.close();
        auto cubit = makeCubit();
        // Turns false for good at the first state change that finds the display not held while the
        // run can't be dismissed yet, so even a short gap in the middle is caught.
        bool awakeWhileRunning = true;
        connect(cubit.get(), &MasterDataCubit::stateChanged, this, [&] {
            awakeWhileRunning = awakeWhileRunning && (m_keepAwake->held || cubit->canDismiss());
        });
        QCOMPARE(waitForTask(cubit->load()), StepResult(true));
        QVERIFY(awakeWhileRunning);
        QVERIFY(!m_keepAwake->held);
        QCOMPARE(m_keepAwake->lastReason, m_environment->localizations().translate(u"master_data"_s));
        QCOMPARE(statesOf(cubit->state()), AllCompleted);
        QVERIFY(cubit->canDismiss());
        // The profile step is left out here; its state and its error are checked on their own.
        for (const MasterDataStepState &step : cubit->state().steps.mid(1)) {
            QCOMPARE(step.progress, 1.0);
        }
        // A completed profile step can still carry a notice, so the state alone would not show
        // that nothing was reported.
        QVERIFY(cubit->state().steps[0].error.isEmpty());

        POSItemRepository items(database());
        const PosDemoData data;
        const std::optional<POSItem> packaged = waitForTask(items.tryGetById(u"Standard Selling"_s, demoItemCode(5)));
        QVERIFY(packaged); // came in the package
        // The last item lies outside the package, so finding it shows that the pages after the
        // package were read too.
        QVERIFY(waitForTask(items.tryGetById(u"Standard Selling"_s, demoItemCode(data.itemCount - 1))));
        // Serials arrive with the profile, before their items, and are stored all the same.
        QCOMPARE(waitForTask(items.getSerialsByItemCode(demoItemCode(5), QString(), QString())).size(), 2);
        QCOMPARE(waitForTask(items.getSerialsByItemCode(demoItemCode(105), QString(), QString())).size(), 2);
        POSCustomerRepository customers(database());
        QVERIFY(waitForTask(customers.getCustomerById(u"CUST-00045"_s)));
        POSProfileSettingRepository settings(database());
        const std::optional<POSProfileData> profile = waitForTask(settings.getProfileSettings(Profile));
        QVERIFY(profile);
        QCOMPARE(profile->receiptPrintFormat, demoReceiptTemplate());
        QCOMPARE(waitForTask(settings.getSalesPersons()).size(), 2);

        // The positions stay stored after the last page; they are where the next run begins.
        QCOMPARE(waitForTask(m_cache->getNextItemPageId(Profile)), std::optional<QString>(u"p120"_s));
        QCOMPARE(waitForTask(m_cache->getNextCustomerPageId(Profile)), std::optional<QString>(u"p45"_s));
        // Removed once read, and another client's download of the same package left alone.
        QVERIFY(QDir(m_environment->tempPath()).entryList({u"package-*"_s}, QDir::AllEntries | QDir::Hidden).isEmpty());
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("another client's"));

        // A later run asks from the stored positions on; a forced one starts over.
        m_site->clearRequests();
        // The temporary cubit lives until the end of the full expression, and so until its load
        // has finished.
        QCOMPARE(waitForTask(makeCubit()->load()), StepResult(true));
        // Request 0 belongs to the profile, request 1 is the first item page. value() gives an
        // empty request when there are too few, so the comparison fails instead of reading past
        // the end.
        QCOMPARE(m_site->requests().value(1).rawQuery, "pos_profile=Main+POS&api_version=6&page=p120");
        QCOMPARE(requestsTo(u"get_customer_master_data"_s), 1);
        m_site->clearRequests();
        QCOMPARE(waitForTask(makeCubit(true)->load()), StepResult(true));
        // No page parameter: the stored p120 is ignored and the items are asked for from the
        // beginning.
        QCOMPARE(m_site->requests().value(1).rawQuery, "pos_profile=Main+POS&api_version=6");
        QCOMPARE(requestsTo(u"get_customer_master_data"_s), 1);
    }

    // Progress is measured against the rows left after the first page. With 150 items in pages of
    // 50, the first page leaves 100 (0.0), the second 50 (0.5) and the third none (1.0).
    void progressFollowsTheRowsLeft()
    {
        startSite(PosDemoData{.itemCount = 150, .packagedItemCount = 0, .customerCount = 0, .pageSize = 50});
        auto cubit = makeCubit();
        QList<double> itemProgress;
        connect(cubit.get(), &MasterDataCubit::stateChanged, this, [&] {
            const MasterDataStepState &items = cubit->state().steps[1];
            // Keeps a value only when it differs from the last one, as other changes of the state
            // emit the signal too. The isEmpty() test has to come first, because last() needs an
            // entry.
            if (items.state == StepState::InProgress && (itemProgress.isEmpty() || itemProgress.last() != items.progress)) {
                itemProgress.append(items.progress);
            }
        });
        QCOMPARE(waitForTask(cubit->load()), StepResult(true));
        QCOMPARE(itemProgress, (QList<double>{0.0, 0.5, 1.0})); // 100, 50, 0 rows left of 100
        QCOMPARE(cubit->state().steps[4].progress, 1.0); // no customers: done at once
    }

    void cancelStopsAfterTheFetchedPageAndResumesThere()
    {
        startSite();
        auto cubit = makeCubit();
        // Cancels from inside the signal, as soon as the item step begins. Later changes in that
        // state would ask again, so repeated requests must do no harm.
        connect(cubit.get(), &MasterDataCubit::stateChanged, this, [&] {
            if (cubit->state().steps[1].state == StepState::InProgress) {
                cubit->requestCancellation();
            }
        });
        QCOMPARE(waitForTask(cubit->load()), StepResult(false));
        // The finished profile step keeps its state, while steps that never began are marked as
        // cancelled along with the running one.
        QCOMPARE(statesOf(cubit->state()), (QList<StepState>{StepState::Completed, StepState::Cancelled,
                                                              StepState::Cancelled, StepState::Cancelled,
                                                              StepState::Cancelled}));
        QCOMPARE(waitForTask(m_cache->getNextItemPageId(Profile)), std::nullopt); // the fetched page was dropped
        QCOMPARE(requestsTo(u"get_customer_master_data"_s), 0);
    }

    // The first row stalls the item page itself. In the second the page is answered as usual and
    // the package download it leads to stalls.
    void cancelStopsTheCallInFlight_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("an item page") << posEndpointPath(u"get_item_master_data"_s)
                                      << FakeResponse::envelope(QJsonValue(u"a page that never ends"_s)).stalled();
        QTest::newRow("the item package") << posPackagePath()
                                          << FakeResponse::raw(200, demoItemPackage({}), "application/zip").stalled();
    }

    void cancelStopsTheCallInFlight()
    {
        // The answer stalls in the middle: the cancel button must not wait for it.
        QFETCH(QString, path);
        QFETCH(FakeResponse, answer);
        startSite();
        // Only this path gets the scripted answer; the other endpoints keep serving the demo data.
        // It has to follow startSite(), which creates the site.
        m_site->script("GET", path, {answer});
        auto cubit = makeCubit();
        // The site's request log is polled because it shows that the call has really reached the
        // site. Cancelling on a state change could come before the request was sent and would test
        // something else.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            for (const RecordedRequest &request : m_site->requests()) {
                if (request.path == path) {
                    cubit->requestCancellation();
                }
            }
        });
        watch.start(10ms);
        QCOMPARE(waitForTask(cubit->load(), 10s), StepResult(false));
        QCOMPARE(statesOf(cubit->state()), (QList<StepState>{StepState::Completed, StepState::Cancelled,
                                                              StepState::Cancelled, StepState::Cancelled,
                                                              StepState::Cancelled}));
        QCOMPARE(waitForTask(m_cache->getNextItemPageId(Profile)), std::nullopt);
        // Looks for both finished and partial names. Without QDir::Hidden, names beginning with a
        // dot would be left out on Unix and a leftover partial file would go unnoticed.
        const QStringList downloads = QDir(m_environment->tempPath()).entryList({u"*.zip"_s, u".download-*"_s},
                                                                                  QDir::Files | QDir::Hidden);
        QVERIFY2(downloads.isEmpty(), qPrintable(downloads.join(u", "_s))); // nothing half-written stays
    }

    void closingTheScreenStopsTheRunAndLetsTheDisplaySleep()
    {
        startSite();
        auto cubit = makeCubit();
        int changesAfterClose = 0;
        bool closed = false;
        connect(cubit.get(), &MasterDataCubit::stateChanged, this, [&] {
            if (closed) {
                ++changesAfterClose;
            } else if (cubit->state().steps[1].state == StepState::InProgress) {
                // Set before close(), so that a signal sent from within close() itself would be
                // counted as a change too.
                closed = true;
                cubit->close();
                // The display is released by close() itself, not later when the stopped run comes
                // to its end.
                QVERIFY(!m_keepAwake->held);
            }
        });
        QCOMPARE(waitForTask(cubit->load()), StepResult(false));
        QVERIFY(closed);
        QCOMPARE(changesAfterClose, 0); // not even the end of the run
        // The state stays as it was at closing, with the item step in progress, because the end of
        // the run is no longer published.
        QVERIFY(!cubit->canDismiss());
        QCOMPARE(requestsTo(u"get_customer_master_data"_s), 0);
    }

    // The message is a localization key in the first three rows and the site's own text in the
    // last.
    void failuresKeepThePosition_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("package download fails") << posPackagePath()
                                                << FakeResponse::applicationError(404, u"NotFound"_s, u"gone"_s)
                                                << u"master_data_package_failed"_s;
        QTest::newRow("package is no ZIP") << posPackagePath() << FakeResponse::raw(200, "not a zip", "application/zip")
                                           << u"master_data_package_failed"_s;
        // Claims 80 rows left but names no page to go on from. Asking again without a position
        // would fetch the first page over and over.
        QByteArray noNext = R"({"message":{"data":{"next_page":null,"num_left":80,"items":[],"package":null},)"
                            R"("message":"","error_code":"","developer_message":""}})";
        QTest::newRow("more rows but no next page") << posEndpointPath(u"get_item_master_data"_s)
                                                    << FakeResponse::raw(200, noNext, "application/json")
                                                    << u"master_data_missing_next_page"_s;
        QTest::newRow("server error") << posEndpointPath(u"get_item_master_data"_s)
                                      << FakeResponse::applicationError(417, u"Busy"_s, u"Try later"_s)
                                      << u"Try later"_s;
    }

    void failuresKeepThePosition()
    {
        QFETCH(QString, path);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        startSite();
        m_site->script("GET", path, {answer});
        auto cubit = makeCubit();
        // The run goes on past a failed step, so the result is true and the failure shows only in
        // the step's state and error.
        QCOMPARE(waitForTask(cubit->load()), StepResult(true));
        const MasterDataStepState &items = cubit->state().steps[1];
        QCOMPARE(items.state, StepState::Failed);
        QVERIFY2(items.error == m_environment->localizations().translate(message), qPrintable(items.error));
        // No position may be stored for rows that were not taken over; otherwise the next run
        // would skip them.
        QCOMPARE(waitForTask(m_cache->getNextItemPageId(Profile)), std::nullopt);
        // Holds for each row: a failed package doesn't lead on to the next page, and the 417
        // answer is not retried.
        QCOMPARE(requestsTo(u"get_item_master_data"_s), 1); // no endless asking
        QCOMPARE(cubit->state().steps[4].state, StepState::Completed); // later steps still run
    }

    void oversizedPackagesAreRefused()
    {
        startSite();
        // The demo package is larger than 1024 bytes, so this limit makes the item step fail while
        // the run still reaches its end.
        auto cubit = makeCubit(false, 1024);
        QCOMPARE(waitForTask(cubit->load()), StepResult(true));
        QCOMPARE(cubit->state().steps[1].state, StepState::Failed);
    }

    void aProfileWithoutPrintFormatIsReported()
    {
        startSite(PosDemoData{.withPrintFormat = false});
        auto cubit = makeCubit();
        QCOMPARE(waitForTask(cubit->load()), StepResult(true));
        // A missing print format is a notice, not a failure: the step completes with its error
        // text set, and the profile is stored with an empty format.
        QCOMPARE(cubit->state().steps[0].state, StepState::Completed);
        QCOMPARE(cubit->state().steps[0].error, m_environment->localizations().translate(u"pos_no_print_format"_s));
        POSProfileSettingRepository settings(database());
        const std::optional<POSProfileData> profile = waitForTask(settings.getProfileSettings(Profile));
        QVERIFY(profile);
        QVERIFY(profile->receiptPrintFormat.isEmpty()); // never the notice in the template's place
        QCOMPARE(profile->pickSlipPrintFormatMobile, std::nullopt);
    }

    // One row for each stage of decoding. The first has characters outside the Base64 alphabet,
    // such as the angle brackets. The second is valid Base64 (//79) but decodes to the bytes FF FE
    // FD, which can't occur in UTF-8 text like this.
    void anUnreadablePrintFormatFailsTheProfileStepAndKeepsTheStoredProfile_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::newRow("not Base64") << u"<p>{{grand_total}}</p>"_s;
        QTest::newRow("not UTF-8") << QString::fromLatin1(QByteArray("\xff\xfe\xfd").toBase64());
    }

    void anUnreadablePrintFormatFailsTheProfileStepAndKeepsTheStoredProfile()
    {
        QFETCH(QString, sent);
        POSProfileSettingRepository settings(database());
        POSProfileData stored;
        // The same id as the profile being loaded, so a load that saved anything would overwrite
        // this row and the last comparison would show it.
        stored.posProfileId = Profile;
        stored.receiptPrintFormat = u"<p>stored before</p>"_s;
        waitForTask(settings.savePOSProfileSetting(stored));
        startSite(PosDemoData{.sentPrintFormat = sent});
        auto cubit = makeCubit();
        QCOMPARE(waitForTask(cubit->load()), StepResult(true));
        QCOMPARE(cubit->state().steps[0].state, StepState::Failed);
        QCOMPARE(cubit->state().steps[0].error, m_environment->localizations().translate(u"unsupported_print_format"_s));
        QCOMPARE(cubit->state().steps[4].state, StepState::Completed); // later steps still run
        const std::optional<POSProfileData> profile = waitForTask(settings.getProfileSettings(Profile));
        QVERIFY(profile);
        QCOMPARE(profile->receiptPrintFormat, u"<p>stored before</p>"_s);
    }
};

QTEST_MAIN(TestMasterDataLoader)
#include "tst_master_data_loader.moc"
