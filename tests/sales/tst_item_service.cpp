// The item service: pages from a real item store with stock refreshed from the fake site, and the
// item-sync timer's period.
#include "pos_v3/services/item_service.h"

#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"

#include "fake_site.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
const QString QuickInfoPath = u"/api/method/vexa_pos.api.get_item_quick_info"_s;

// The group has to be the one listed in profile(), and the unit the one used by the stored sales
// below, for the items to fit the rest of the test data.
POSItem item(const QString &code, double quantity)
{
    POSItem value;
    value.id = code;
    value.title = code;
    value.itemGroup = {u"G"_s, u"G"_s};
    value.defaultUOM = u"Unit"_s;
    value.quantity = quantity;
    value.uoms = {{code, u"Unit"_s, 1}};
    return value;
}

QJsonObject entry(const QString &code, double quantity, std::optional<double> reserved)
{
    QJsonObject json{{u"item_code"_s, code}, {u"qty"_s, quantity}, {u"applicable_for_offer"_s, true}};
    // Without a reserved figure the key is left out rather than sent as 0, so the tests cover
    // answers of both forms.
    if (reserved) {
        json.insert(u"reserved_qty"_s, *reserved);
    }
    json.insert(u"coding"_s, QJsonObject{{u"company"_s, QJsonObject{{u"parts_movement_code"_s, u"F"_s},
                                                                     {u"gross_profit_code"_s, u"A"_s},
                                                                     {u"cost_markup_percentage"_s, 12.5}}}});
    return json;
}
} // namespace

// A test calls openSession() before it builds an ItemService, which is given the session by
// reference. The services are local to each test, so they are gone before the next test replaces
// m_session.
class TestItemService : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    int m_siteNumber = 0;
    std::unique_ptr<POSSession> m_session;
    UserSessionData m_user;

    // An interval of 0 means that none is given; the timer test expects the default period for it.
    POSProfileData profile(bool hideUnavailable, qint64 interval = 0) const
    {
        POSProfileData data;
        data.posProfileId = u"P1"_s;
        data.hideUnavailableItems = hideUnavailable;
        data.itemGroups = {{u"G"_s, u"G"_s}};
        data.updateItemStockIntervalInMinutes = interval;
        return data;
    }

    void openSession(const POSProfileData &data, bool online)
    {
        // The counter gives each session a database name of its own, so no test meets the sales or
        // changed quantities of an earlier one.
        auto controller = std::make_shared<POSDatabaseController>(u"items-%1"_s.arg(++m_siteNumber));
        m_session = std::make_unique<POSSession>(POSOpenShift{u"SHIFT-1"_s, {}, {}}, data, controller);
        // This flag decides whether stock is refreshed: a session opened with false loads its
        // pages without a request to the site.
        m_session->resetCurrentTransaction(online);
        auto repository = waitForTask(controller->getPOSItemRepository());
        waitForTask(repository.saveItems({item(u"EMPTY"_s, 0), item(u"FULL"_s, 5), item(u"OTHER"_s, 7)}));
    }

    static QStringList codes(const QList<SearchItemResult> &page)
    {
        QStringList result;
        for (const SearchItemResult &hit : page) {
            result.append(hit.item.id);
        }
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The folder is set before any database controller is created, and the site's address is
        // read only once the site has started.
        setDatabasesPath(m_environment.tempPath());
        QVERIFY(m_site.start());
        m_user.site = m_site.url();
        m_user.token = u"token"_s;
    }
    void init() { m_site.reset(); }

    void hiddenItemsAppearInSearchesAndReturns()
    {
        openSession(profile(true), false);
        ItemService sales(*m_session, TransactionType::Sales, m_user);
        // The profile hides unavailable items, so EMPTY, with a quantity of 0, is missing from the
        // plain page.
        QCOMPARE(codes(waitForTask(sales.loadItemPage(0, 10, m_session->profileData()))), (QStringList{u"FULL"_s, u"OTHER"_s}));
        // Asking for the item by its code finds it although the profile still hides it.
        sales.filters = {{u"id"_s, u"EMPTY"_s}};
        QCOMPARE(codes(waitForTask(sales.loadItemPage(0, 10, m_session->profileData()))), QStringList{u"EMPTY"_s});
        ItemService returns(*m_session, TransactionType::Returns, m_user);
        // A return lists all three items under the same profile, as the hiding applies to the
        // sales page and not here.
        QCOMPARE(waitForTask(returns.loadItemPage(0, 10, m_session->profileData())).size(), 3);
        // Offline: the server is never asked.
        QVERIFY(m_site.requests().isEmpty());
    }

    void stockRefreshTakesAvailableQuantityIntoItemsAndStore()
    {
        openSession(profile(false), true);
        // The first page load takes the figures and the second takes the error, so the second load
        // has to fall back on what the first one stored.
        m_site.script("POST", QuickInfoPath,
                      {FakeResponse::envelope(QJsonObject{
                           {u"items"_s, QJsonArray{entry(u"EMPTY"_s, 10, 4), entry(u"FULL"_s, 10, std::nullopt)}}}),
                       FakeResponse::applicationError(417, u"StockError"_s, u"Stock unavailable"_s)});
        ItemService service(*m_session, TransactionType::Sales, m_user);
        const auto page = waitForTask(service.loadItemPage(0, 10, m_session->profileData()));
        QCOMPARE(page.size(), 3);
        // The quantity taken over is what is available: 10 less the 4 reserved. FULL's entry names
        // no reserved quantity, so its 10 counts in full.
        QCOMPARE(page.at(0).item.quantity, 6.0);
        QVERIFY(page.at(0).item.applicableForOffer);
        QCOMPARE(page.at(0).item.companyGrossProfitCode, u"A"_s);
        QCOMPARE(page.at(0).item.companyCostMarkupPercentage, 12.5);
        QCOMPARE(page.at(1).item.quantity, 10.0);
        QCOMPARE(page.at(2).item.quantity, 7.0); // no entry: kept
        // One request covers the whole page, with the codes in page order.
        QCOMPARE(m_site.requests().constFirst().body, R"({"pos_profile":"P1","items":["EMPTY","FULL","OTHER"]})");

        // The store has the new figures; a failed refresh shows them as stored.
        const auto again = waitForTask(service.loadItemPage(0, 10, m_session->profileData()));
        QCOMPARE(again.at(0).item.quantity, 6.0);
        QCOMPARE(again.at(1).item.quantity, 10.0);
        QList<POSItem> items{again.at(2).item};
        m_site.script("POST", QuickInfoPath, {FakeResponse::applicationError(417, u"StockError"_s, u"Stock unavailable"_s)});
        // The failure comes back as a value, not as an exception, and the list passed in keeps its
        // quantities. Loading a page, by contrast, still returns the items when the refresh fails.
        const auto failure = waitForTask(service.updateItemStock(items));
        QVERIFY(failure);
        QCOMPARE(failure->message, u"Stock unavailable"_s);
        QCOMPARE(items.constFirst().quantity, 7.0);
    }

    void stockRefreshKeepsWhatTheServerDoesNotCountYet()
    {
        openSession(profile(false), true);
        auto transactions = waitForTask(m_session->dbController().getPOSTransactionRepository());
        // Stores one sale, return or quotation of FULL in the session's own shift and returns the
        // id that the mark calls below need. The outcome of each call depends on the type, the
        // held flag and the mark that follows.
        const auto store = [&transactions](TransactionType type, double quantity, bool held = false) {
            POSTransaction sale;
            sale.transactionType = type;
            sale.shiftId = u"SHIFT-1"_s;
            sale.customer = {u"CUST-1"_s, u"Walk-in"_s};
            sale.timestamp = QDateTime::currentDateTime();
            sale.held = held;
            POSTransactionItem line;
            line.id = u"FULL"_s;
            line.title = u"FULL"_s;
            line.quantity = quantity;
            line.selectedUOM = u"Unit"_s;
            sale.items = {line};
            return waitForTask(transactions.createTransaction(sale));
        };
        store(TransactionType::Sales, 2, true);                                   // held
        waitForTask(transactions.markNonDraft(store(TransactionType::Sales, 1)));  // waiting for the upload
        waitForTask(transactions.markNonDraft(store(TransactionType::Returns, 1)));
        // Already counted by the server, so it must not be taken off again; doing so would give 4
        // instead of 8.
        waitForTask(transactions.markSyncedOrSubmitted(store(TransactionType::Sales, 4), QDateTime::currentDateTime()));
        // A quotation moves no stock. Each of the transactions left out has a different quantity,
        // so a wrongly counted one changes the result by a figure that tells which it was.
        store(TransactionType::Quotation, 9);
        // Its online submission failed: the server has it, or it never happened.
        waitForTask(transactions.markSubmissionFailed(store(TransactionType::Sales, 5), QDateTime::currentDateTime()));

        m_site.script("POST", QuickInfoPath,
                      {FakeResponse::envelope(QJsonObject{{u"items"_s, QJsonArray{entry(u"FULL"_s, 10, std::nullopt)}}})});
        ItemService service(*m_session, TransactionType::Sales, m_user);
        // Starts at 0 so that the result can only come from the server's figure and the stored
        // transactions, not from the quantity the item had before.
        QList<POSItem> items{item(u"FULL"_s, 0)};
        QCOMPARE(waitForTask(service.updateItemStock(items)), std::nullopt);
        // 10 on the server, less the held 2 and the waiting sale of 1, plus the waiting return of 1.
        QCOMPARE(items.constFirst().quantity, 8.0);
        auto repository = waitForTask(m_session->dbController().getPOSItemRepository());
        // The corrected figure is written to the store too, not the server's plain 10.
        QCOMPARE(waitForTask(repository.tryGetById(QString(), u"FULL"_s))->quantity, 8.0);
    }

    void syncTimerPeriod_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<int>("expected");
        QTest::newRow("below the floor") << qint64(5) << 10;
        // A missing interval takes the default of 30 minutes; it is not raised to the floor of 10
        // as the 5 above is.
        QTest::newRow("none given") << qint64(0) << 30;
        QTest::newRow("as given") << qint64(45) << 45;
    }
    void syncTimerPeriod()
    {
        QFETCH(qint64, minutes);
        QFETCH(int, expected);
        openSession(profile(false, minutes), true);
        ItemService service(*m_session, TransactionType::Sales, m_user);
        QCOMPARE(service.itemSyncInterval(), std::nullopt);
        service.toggleSyncData(true);
        // Switching on twice changes nothing, and the calls are not counted: the single switch-off
        // below is enough to stop the timer.
        service.toggleSyncData(true);
        QCOMPARE(service.itemSyncInterval(), std::chrono::milliseconds(std::chrono::minutes(expected)));
        service.toggleSyncData(false);
        QCOMPARE(service.itemSyncInterval(), std::nullopt);
    }
};

QTEST_MAIN(TestItemService)
#include "tst_item_service.moc"
