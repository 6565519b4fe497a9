// The item list of a sales screen over the real sales controller, its cart service and a real store:
// paging, the search-text rule, the advanced filters, adding (batches asked for), the scanner, a
// keyboard scanner typing into the search field and Enter on a search's single hit.

#include "pos_v3/components/catalogue/item_list_controller.h"

#include "sales_screen_fixture.h"
#include "test_environment.h"

#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/item_service.h"
#include "test_waits.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
/// Paracetamol 500 and syrup, Ibuprofen, an antibiotic sold by batch, and 22 vitamins.
QList<POSItem> catalogue()
{
    QList<POSItem> items{catalogueItem(u"ITEM-1"_s, u"Paracetamol 500"_s), catalogueItem(u"ITEM-2"_s, u"Ibuprofen 200"_s),
                         catalogueItem(u"ITEM-3"_s, u"Paracetamol syrup"_s)};
    POSItem antibiotic = catalogueItem(u"BATCH-1"_s, u"Amoxicillin 250"_s);
    antibiotic.isBatchRequired = true;
    antibiotic.batches = QList<POSBatch>{{u"LOT-1"_s, std::nullopt, u"2999-12-31"_s, 5}, {u"LOT-2"_s, std::nullopt, u"2999-12-31"_s, 5}};
    items << antibiotic;
    for (int n = 1; n <= 22; ++n) {
        items << catalogueItem(u"VIT-%1"_s.arg(n, 2, 10, QChar(u'0')), u"Vitamin C %1"_s.arg(n));
    }
    return items;
}

QStringList idsOf(const ItemListController &list)
{
    QStringList ids;
    for (const SearchItemResult &row : list.rows()) {
        ids << row.item.id;
    }
    return ids;
}

bool eventually(const std::function<bool()> &condition)
{
    return TestWaits::waitFor(condition, 5000);
}
} // namespace

class TestItemList : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    std::optional<SalesScreenFixture> m_screen;
    Observable<QMap<QString, QString>> m_filterFields;
    std::unique_ptr<ItemListController> m_list;

    ItemListController &openList(bool enableScanner = true)
    {
        SalesTransactionController &controller = m_screen->open(catalogue());
        m_list = ItemListController::forSales(controller, m_filterFields, true, enableScanner);
        new QAbstractItemModelTester(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_list.get());
        m_list->searchField()->setDelays(30ms, 10ms);
        waitForTask(m_list->start());
        m_list->loadFirstPage();
        [&] { QVERIFY(eventually([&] { return m_list->rowCount() == 20; })); }();
        return *m_list;
    }

    void typeAndWait(ItemListController &list, const QString &text, const QStringList &expected)
    {
        list.searchField()->edit(text);
        QVERIFY2(eventually([&] { return idsOf(list) == expected && list.status() != PagedListModel::LoadingFirstPage; }),
                 qPrintable(idsOf(list).join(u' ')));
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
        QVERIFY(m_site.start());
    }

    void init() { m_screen.emplace(m_site); }

    void cleanup()
    {
        m_list.reset();
        m_screen.reset();
        m_filterFields.setValue({});
    }

    void pagesThroughTheCatalogue()
    {
        ItemListController &list = openList();
        QCOMPARE(list.status(), PagedListModel::Ongoing);
        list.rowShown(10);
        QCOMPARE(list.rowCount(), 20);
        list.rowShown(17);
        QVERIFY(eventually([&] { return list.rowCount() == 26; }));
        QCOMPARE(list.status(), PagedListModel::Completed);
        QCOMPARE(list.data(list.index(0), ItemListController::StockTextRole).toString(), u"In stock: 5.0"_s);
    }

    void searchTextFollowsTheLengthRule()
    {
        ItemListController &list = openList();
        const QStringList paracetamol{u"ITEM-1"_s, u"ITEM-3"_s};
        typeAndWait(list, u"para"_s, paracetamol);
        QCOMPARE(m_screen->controller->itemService().searchMode, u"Standard"_s);
        QCOMPARE(m_screen->controller->itemService().filters.size(), 7);
        // Two letters leave the four-letter search in force.
        list.searchField()->edit(u"pa"_s);
        QTest::qWait(100); // longer than the search's pause: a search would have gone
        QCOMPARE(idsOf(list), paracetamol);
        // The barcode is one of the searched fields.
        typeAndWait(list, u"B-ITEM-2"_s, {u"ITEM-2"_s});
        // Four blanks search for blanks.
        typeAndWait(list, u"    "_s, {});
        QCOMPARE(list.status(), PagedListModel::NoItemsFound);
        list.searchField()->edit(QString());
        QVERIFY(eventually([&] { return list.rowCount() == 20; }));
        QVERIFY(m_screen->controller->itemService().filters.isEmpty());
    }

    void advancedFiltersNarrowTogetherAndClearFilterUndoesThem()
    {
        ItemListController &list = openList();
        QVERIFY(list.canOpenAdvancedSearch());
        QSignalSpy requested(&list, &ItemListController::advancedSearchRequested);
        list.openAdvancedSearch();
        QCOMPARE(requested.size(), 1);
        auto *form = requested.at(0).at(0).value<ItemAdvancedSearchForm *>();
        QCOMPARE(form->texts(), QStringList(12, QString()));
        QVERIFY(eventually([&] { return form->brandOptions().isEmpty(); }));
        QSignalSpy closing(form, &ItemAdvancedSearchForm::closeRequested);
        form->setText(1, u"paracetamol"_s);
        form->setText(0, u"item-3"_s);
        form->apply();
        QCOMPARE(closing.size(), 1);
        QCOMPARE(m_filterFields.value().size(), 12);
        QCOMPARE(m_filterFields.value().value(u"title"_s), u"paracetamol"_s);
        QVERIFY(eventually([&] { return idsOf(list) == QStringList{u"ITEM-3"_s}; }));
        QCOMPARE(m_screen->controller->itemService().searchMode, u"Advanced"_s);

        // Reopened, the form shows the last filters.
        list.openAdvancedSearch();
        QCOMPARE(requested.at(1).at(0).value<ItemAdvancedSearchForm *>()->texts().at(0), u"item-3"_s);

        list.clearFilter();
        QVERIFY(m_filterFields.value().isEmpty());
        QVERIFY(eventually([&] { return list.rowCount() == 20; }));
    }

    void chosenItemsGoToTheCartAndBatchesAreAskedFor()
    {
        ItemListController &list = openList();
        list.addToCart(int(idsOf(list).indexOf(u"ITEM-2"_s)));
        QVERIFY(eventually([&] { return m_screen->lineIds() == QStringList{u"ITEM-2 x1"_s}; }));

        list.addToCart(int(idsOf(list).indexOf(u"BATCH-1"_s)));
        QVERIFY(eventually([&] { return m_screen->lines().size() == 2; }));
        // Two batches fit: the line waits in its editor for the cashier's choice.
        const CartLinePtr selected = m_screen->controller->cartService().selectedCartLine.value();
        QVERIFY(selected);
        QCOMPARE(selected->id(), u"BATCH-1"_s);

        list.showDetails(0);
        QCOMPARE(m_screen->controller->itemService().selectedItem.value()->item.id, idsOf(list).at(0));
    }

    void scannedCodeAddsTheItemOnce()
    {
        ItemListController &list = openList();
        QSignalSpy notices(&list, &ItemListController::notificationRequested);
        waitForTask(list.addScannedCode(u"  B-ITEM-1 "_s));
        QCOMPARE(m_screen->lineIds(), QStringList{u"ITEM-1 x1"_s});
        // The cart tells the line it took; the list claims nothing itself, so a refused item never reads as added.
        QVERIFY(notices.isEmpty());
        m_screen->controller->currentTransaction().updateCustomer(std::nullopt);
        waitForTask(list.addScannedCode(u"B-ITEM-2"_s));
        QCOMPARE(m_screen->lineIds(), QStringList{u"ITEM-1 x1"_s});
        QVERIFY(notices.isEmpty());
        waitForTask(list.addScannedCode(u"0000"_s));
        QCOMPARE(notices.constLast(), (QList<QVariant>{false, u"Item not found"_s}));
        QCOMPARE(m_screen->lineIds(), QStringList{u"ITEM-1 x1"_s});
    }

    void keyboardScannerTypingACodeAndEnterAddsItOnce()
    {
        ItemListController &list = openList();
        list.setAutoAddToCart(true);
        QVERIFY(m_screen->controller->autoAddSingleResult.value());
        list.searchField()->edit(u"B-ITEM-2"_s);
        list.searchField()->submit();
        QVERIFY(eventually([&] { return m_screen->lines().size() == 1; }));
        QCOMPARE(list.searchField()->text(), QString());
        // The change report of the typed code and the auto-add of a single hit add nothing more.
        QTest::qWait(200); // time for a second adding, were one made
        QCOMPARE(m_screen->lineIds(), QStringList{u"ITEM-2 x1"_s});
        QVERIFY(eventually([&] { return list.rowCount() == 20; }));

        // Enter on a text that is no barcode searches it: two hits stay listed, a single hit goes into the
        // cart once, whether the switch adds it or Enter does, and the field empties for the next item.
        list.setAutoAddToCart(false);
        // A hand pauses before Enter; a burst this fast would be a scanner's.
        const auto typedPause = int(SearchFieldController::ScanKeyGap.count()) + 50;
        list.searchField()->edit(u"para"_s);
        QTest::qWait(typedPause); // a hand's pause
        list.searchField()->submit();
        QVERIFY(eventually([&] { return idsOf(list) == QStringList{u"ITEM-1"_s, u"ITEM-3"_s}; }));
        QTest::qWait(100); // time for an adding, were one made
        QCOMPARE(m_screen->lineIds(), QStringList{u"ITEM-2 x1"_s});
        QCOMPARE(list.searchField()->text(), u"para"_s);
        for (const bool autoAdd : {false, true}) {
            list.setAutoAddToCart(autoAdd);
            list.searchField()->edit(u"syrup"_s);
            QTest::qWait(typedPause); // a hand's pause
            list.searchField()->submit();
            const QString quantity = autoAdd ? u"x2"_s : u"x1"_s;
            QVERIFY(eventually([&] { return m_screen->lineIds() == QStringList{u"ITEM-2 x1"_s, u"ITEM-3 "_s + quantity}; }));
            QVERIFY(eventually([&] { return list.searchField()->text().isEmpty() && list.rowCount() == 20; }));
            QTest::qWait(200); // time for a second adding, were one made
            QCOMPARE(m_screen->lineIds(), (QStringList{u"ITEM-2 x1"_s, u"ITEM-3 "_s + quantity}));
        }
    }

    void scannerNeedsTheInternetOnlyForAnOnlineOnlyProfile_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("forceOnline");
        QTest::addColumn<bool>("opens");
        QTest::newRow("offline, online-only") << false << true << false;
        QTest::newRow("offline") << false << false << true;
        QTest::newRow("online, online-only") << true << true << true;
    }

    void scannerNeedsTheInternetOnlyForAnOnlineOnlyProfile()
    {
        QFETCH(bool, online);
        QFETCH(bool, forceOnline);
        QFETCH(bool, opens);
        SalesTransactionController &controller = m_screen->open({});
        int beforeScan = 0;
        ItemListController::Config config{.enableScanner = true,
                                          .forceOnlineMode = forceOnline,
                                          .isOnline = [online] { return online; },
                                          .onBeforeScan = [&beforeScan] { ++beforeScan; }};
        Observable<QString> text;
        Observable<bool> autoAdd;
        ItemListController list(config, {controller.dbController(), controller.itemService(), controller.pagingController(),
                                         text, m_filterFields, autoAdd});
        QSignalSpy scanner(&list, &ItemListController::scannerRequested);
        QSignalSpy noInternet(&list, &ItemListController::noInternetRequested);
        list.openScanner();
        QCOMPARE(scanner.size(), opens ? 1 : 0);
        QCOMPARE(beforeScan, opens ? 1 : 0);
        QCOMPARE(noInternet.size(), opens ? 0 : 1);
    }

    void fullViewPagesByTwelveAndGivesTheSearchBack()
    {
        ItemListController &list = openList();
        list.searchField()->edit(u"vitamin"_s);
        QVERIFY(eventually([&] { return !m_screen->controller->itemService().filters.isEmpty() && list.rowCount() == 20; }));
        QSignalSpy requested(&list, &ItemListController::fullViewRequested);
        list.openFullView();
        auto *full = requested.at(0).at(0).value<ItemListController *>();
        new QAbstractItemModelTester(full, QAbstractItemModelTester::FailureReportingMode::QtTest, full);
        QVERIFY(!full->autoAddToCartEditable());
        full->loadFirstPage();
        QVERIFY(eventually([&] { return full->rowCount() == 12; }));
        QSignalSpy closing(full, &ItemListController::closeRequested);
        full->openScanner();
        QCOMPARE(closing.size(), 1);
        // The full view's field shares the text; the list under it follows once the view closes.
        full->searchField()->setDelays(10ms, 10ms);
        full->searchField()->edit(u"para"_s);
        QVERIFY(eventually([&] { return idsOf(*full) == QStringList{u"ITEM-1"_s, u"ITEM-3"_s}; }));
        QCOMPARE(list.rowCount(), 20);
        full->close();
        QVERIFY(eventually([&] { return idsOf(list) == QStringList{u"ITEM-1"_s, u"ITEM-3"_s}; }));
    }

    void tableViewIsTheItemServicesFlag()
    {
        ItemListController &list = openList();
        QSignalSpy changed(&list, &ItemListController::tableViewChanged);
        list.setTableView(true);
        QVERIFY(m_screen->controller->itemService().isListView.value());
        QCOMPARE(changed.size(), 1);
        QVERIFY(list.isTableView());
    }
};

QTEST_MAIN(TestItemList)
#include "tst_item_list.moc"
