// The item dialogs' state holders: variants from the local store (paging, filters with their pause,
// marking order, adding to the cart), alternatives and equivalents, stock elsewhere and picking
// locations from the fake site.

#include "../database/item_store_fixture.h"
#include "fake_site.h"
#include "periphery_endpoints.h"
#include "pos_v3/available_qty/item_stock_cubit.h"
#include "pos_v3/available_qty/picking_locations_cubit.h"
#include "pos_v3/transactions/item_alternatives_cubit.h"
#include "pos_v3/transactions/item_variants_cubit.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
/// Variants V01…V25 of template "T" (Size S for odd numbers, L for even ones), a variant of another
/// template, and the template itself with its two attributes.
void storeVariants(ItemStoreFixture &store)
{
    QList<POSItem> items;
    // The zero-padded number makes the order of the codes match the order of the numbers; without
    // it "V10" would sort before "V2", and "V9" would come last instead of "V25".
    for (int n = 1; n <= 25; ++n) {
        POSItem item = sampleItem(u"V%1"_s.arg(n, 2, 10, QLatin1Char('0')));
        item.variantOf = u"T"_s;
        // The counts in the tests rest on this split: 12 of the 25 are L, V01 to V04 are Red, and
        // only V02 and V04 are both.
        item.attributes = {{u"Size"_s, n % 2 ? u"S"_s : u"L"_s}, {u"Colour"_s, n <= 4 ? u"Red"_s : u"Blue"_s}};
        items.append(item);
    }
    POSItem other = sampleItem(u"W1"_s);
    // Template "U" declares only a Width, yet its one variant carries a Size of S, so a Size
    // filter left over from "T" can be checked against it.
    other.variantOf = u"U"_s;
    other.attributes = {{u"Size"_s, u"S"_s}};
    items.append(other);
    waitForTask(store.repository.saveItems(items));
    // The paging test expects the title "T-Shirt" without the blanks stored here. The order of the
    // attributes matters too, since the tests address the fields by position: 0 is Size and 1 is
    // Colour.
    waitForTask(store.repository.saveTemplates(
        {{u"T"_s, u"  T-Shirt "_s, {{std::nullopt, u"Size"_s, {u"S"_s, u"L"_s}}, {std::nullopt, u"Colour"_s, {u"Red"_s, u"Blue"_s}}}},
         {u"U"_s, u"Umbrella"_s, {{std::nullopt, u"Width"_s, {u"1m"_s}}}}}));
}

// Keeps the order of the list, so comparing its result checks the order of the items as well as
// which ones are there.
QStringList idsOf(const QList<POSItem> &items)
{
    QStringList ids;
    for (const POSItem &item : items) {
        ids.append(item.id);
    }
    return ids;
}

UserSessionData sessionFor(const FakeSite &site)
{
    UserSessionData session;
    session.site = site.url();
    session.token = u"token"_s;
    return session;
}

/// Waits until the condition holds (the page loads through detached tasks and timers).
bool eventually(const std::function<bool()> &condition)
{
    return TestWaits::waitFor(condition, 5000);
}
} // namespace

// Each test builds its own cubit, and those that need a store build a fresh one as well; the fake
// site is shared and reset before each test. A test that needs a particular answer scripts it
// before the call that is to receive it.
class TestItemDialogs : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    FakeSite m_site;

    // Builds a cubit on the fixture's store whose cart is just a list of codes. That list must
    // outlive the cubit's use of the callback, which keeps a bare pointer to it. The delay is the
    // pause before typed filters apply.
    std::unique_ptr<ItemVariantsCubit> variantsCubit(ItemStoreFixture &store, QList<QString> *added = nullptr,
                                                     std::chrono::milliseconds delay = 20ms)
    {
        // A copy, so the callback below holds its own repository value instead of a reference to
        // the caller's fixture.
        auto repository = store.repository;
        return std::make_unique<ItemVariantsCubit>(
            u"Std"_s, TitledItem{u"SAR"_s, u"SAR"_s},
            [repository]() -> QCoro::Task<POSItemRepository> { co_return repository; },
            [added](SearchItemResult result) -> QCoro::Task<> {
                // Each item is handled before the next one is handed over.
                co_await QCoro::sleepFor(5ms);
                // Tests that do not look at the cart pass no list. The "+fields" suffix would show
                // in the comparison if the dialog handed over matched fields, so expecting plain
                // codes also checks that it does not.
                if (added) {
                    added->append(result.item.id + (result.matchedFields ? u"+fields"_s : QString()));
                }
            },
            delay);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The endpoints are added once although the site is reset before each test, so the stock
        // and location tests rely on reset() leaving them in place.
        addPeripheryEndpoints(m_site);
        QVERIFY(m_site.start());
    }
    void init() { m_site.reset(); }

    void variantsPageByTenInItemCodeOrder()
    {
        ItemStoreFixture store;
        storeVariants(store);
        auto cubit = variantsCubit(store);
        waitForTask(cubit->loadAllTemplates());
        QCOMPARE(cubit->state().getItemVariantsStatus, ItemVariantsStatus::loaded);
        QCOMPARE(cubit->state().itemVariants->size(), 2);

        // Choosing a template also loads its first page: ten items are there before the test
        // fetches anything itself.
        waitForTask(cubit->updateSelectedTemplate(u"T"_s));
        QCOMPARE(cubit->templateText(), u"T-Shirt"_s);
        QCOMPARE(cubit->attributeTexts(), (QStringList{u""_s, u""_s}));
        QCOMPARE(cubit->state().getPOSItems, ItemVariantsStatus::loaded);
        QCOMPARE(cubit->pagingController().items().size(), 10);
        // Two more pages complete the list: 10 + 10 + 5 = 25.
        waitForTask(cubit->pagingController().fetchNextPage());
        waitForTask(cubit->pagingController().fetchNextPage());
        QVERIFY(cubit->pagingController().isLastPage());
        const QStringList ids = idsOf(cubit->pagingController().items());
        QCOMPARE(ids.size(), 25);
        QCOMPARE(ids.first(), u"V01"_s);
        QCOMPARE(ids.last(), u"V25"_s);
    }

    void variantsWithoutTemplateAreAnError()
    {
        ItemStoreFixture store;
        storeVariants(store);
        auto cubit = variantsCubit(store);
        waitForTask(cubit->loadAllTemplates());
        // Calls the page loader directly, not through the paging controller. With no template
        // chosen it returns an empty page and reports the failure through the state, so the caller
        // has no exception to handle.
        QCOMPARE(waitForTask(cubit->fetchPage(0)), QList<POSItem>());
        QCOMPARE(cubit->state().getPOSItems, ItemVariantsStatus::error);
        QCOMPARE(cubit->state().errorText(), u"Choose an item template first."_s);
    }

    void typedFiltersApplyAfterThePause()
    {
        ItemStoreFixture store;
        storeVariants(store);
        auto cubit = variantsCubit(store, nullptr, 50ms);
        waitForTask(cubit->loadAllTemplates());
        waitForTask(cubit->updateSelectedTemplate(u"T"_s));

        // Typing "R", "Re", "Red" in the colour field: one filter, with the last text, after the pause.
        cubit->typeAttributeValue(1, u"R"_s);
        cubit->typeAttributeValue(1, u"Re"_s);
        cubit->typeAttributeValue(1, u"Red"_s);
        // The event loop does not run between the typing and this check, so a timer cannot have
        // fired yet. Having no filters so far is nullopt, not an empty map.
        QCOMPARE(cubit->state().filterValues, std::nullopt);
        QVERIFY(eventually([&] { return cubit->pagingController().items().size() == 4; }));
        QCOMPARE(cubit->state().filterValues, (QMap<QString, QString>{{u"Colour"_s, u"Red"_s}}));

        // A chosen suggestion narrows at once; the two filters hold together.
        cubit->chooseAttributeValue(0, u"L"_s);
        // The filter is in the state as soon as the call returns, but the page is reloaded
        // afterwards, so the item count has to be waited for.
        QCOMPARE(cubit->state().filterValues->value(u"Size"_s), u"L"_s);
        QVERIFY(eventually([&] { return cubit->pagingController().items().size() == 2; }));
        QCOMPARE(idsOf(cubit->pagingController().items()), (QStringList{u"V02"_s, u"V04"_s}));

        // Emptying the colour field removes its filter at once.
        cubit->typeAttributeValue(1, QString());
        // The key is gone altogether; it is not kept with an empty text.
        QCOMPARE(cubit->state().filterValues, (QMap<QString, QString>{{u"Size"_s, u"L"_s}}));
        // Twelve variants are L, so the first page is full again with ten of them.
        QVERIFY(eventually([&] { return cubit->pagingController().items().size() == 10; }));

        // Filters stay across templates: no variant of "U" has a size L.
        waitForTask(cubit->updateSelectedTemplate(u"U"_s));
        // W1 has Size S, so the kept filter leaves nothing. Had the change of template cleared the
        // filters, W1 would be listed here.
        QCOMPARE(cubit->pagingController().items(), QList<POSItem>());
        QVERIFY(cubit->pagingController().isLastPage());
    }

    void markedItemsGoToTheCartInMarkingOrder()
    {
        ItemStoreFixture store;
        storeVariants(store);
        QList<QString> added;
        auto cubit = variantsCubit(store, &added);
        QSignalSpy closing(cubit.get(), &ItemVariantsCubit::closeRequested);
        // With nothing marked, this returns without asking the dialog to close. The spy is
        // connected beforehand so that a request made here would be counted.
        waitForTask(cubit->addItemsToCart());
        QCOMPARE(closing.count(), 0);

        waitForTask(cubit->loadAllTemplates());
        waitForTask(cubit->updateSelectedTemplate(u"T"_s));
        cubit->toggleItem(u"V07"_s);
        cubit->toggleItem(u"V02"_s);
        cubit->toggleItem(u"V05"_s);
        cubit->toggleItem(u"V02"_s); // marked twice: unmarked
        QVERIFY(cubit->isItemSelected(u"V07"_s));
        QVERIFY(!cubit->isItemSelected(u"V02"_s));
        // Marks survive a change of template.
        waitForTask(cubit->updateSelectedTemplate(u"U"_s));
        // V07 and V05 are not variants of "U", so the selection has to keep the marked items
        // themselves and cannot look them up in the page on show.
        cubit->toggleItem(u"W1"_s);
        QCOMPARE(idsOf(*cubit->state().selectedItems), (QStringList{u"V07"_s, u"V05"_s, u"W1"_s}));

        waitForTask(cubit->addItemsToCart());
        // The callback appends only after its sleep, so a complete list here shows that
        // addItemsToCart() waits for each item. Closing is then requested once for all three, not
        // once per item.
        QCOMPARE(added, (QList<QString>{u"V07"_s, u"V05"_s, u"W1"_s}));
        QCOMPARE(closing.count(), 1);
    }

    void alternativesAndEquivalentsFromTheStore()
    {
        ItemStoreFixture store;
        POSItem item = sampleItem(u"A"_s);
        // C stands before B so that the result shows whose order is kept: the item's own list, not
        // the alphabet. Codes the store does not know are left out.
        item.alternatives = {u"C"_s, u"MISSING"_s, u"B"_s};
        item.equivalents = {u"GONE"_s};
        waitForTask(store.repository.saveItems({item, sampleItem(u"B"_s), sampleItem(u"C"_s)}));
        ItemAlternativesCubit cubit(store.repository, u"Std"_s, item);
        QList<ItemAlternativesState> states;
        // Copies the state at each signal, because the loading step is already over when the
        // awaited call returns.
        connect(&cubit, &ItemAlternativesCubit::stateChanged, this, [&] { states.append(cubit.state()); });

        waitForTask(cubit.getAlternativeOrEquivalent(RelatedItemType::Alternative));
        QCOMPARE(states.size(), 2);
        QVERIFY(states.at(0).isLoading);
        QCOMPARE(states.at(1).kind, ItemAlternativesState::Kind::Loaded);
        QCOMPARE(idsOf(states.at(1).items), (QStringList{u"C"_s, u"B"_s}));

        // Unknown codes only: an empty list, not an error; each switch passes through loading.
        waitForTask(cubit.getAlternativeOrEquivalent(RelatedItemType::Equivalent));
        QCOMPARE(states.size(), 4);
        QVERIFY(states.at(2).isLoading);
        QCOMPARE(states.at(3), ItemAlternativesState::loaded({}));
    }

    void alternativesStoreErrorIsShown()
    {
        ItemStoreFixture store;
        POSItem item = sampleItem(u"A"_s);
        item.alternatives = {u"B"_s};
        ItemAlternativesCubit cubit(store.repository, u"Std"_s, item);
        // With the table gone the lookup itself fails, unlike an unknown code, which only shortens
        // the list.
        store.database->connection().execute(u"DROP TABLE POSItemEntity"_s);
        waitForTask(cubit.getAlternativeOrEquivalent(RelatedItemType::Alternative));
        QCOMPARE(cubit.state().kind, ItemAlternativesState::Kind::Error);
        QVERIFY(!cubit.state().message.isEmpty());
    }

    void stockInOtherWarehouses()
    {
        ItemStockCubit cubit({u"I1"_s, u"Panadol"_s}, sessionFor(m_site));
        waitForTask(cubit.getItemStockInOtherWarehouses(u"P1"_s));
        QCOMPARE(cubit.state().kind, ItemStockState::Kind::QuantitiesLoaded);
        QCOMPARE(cubit.state().warehouseStocks.size(), 3);
        QCOMPARE(cubit.state().warehouseStocks.at(0), (WarehouseStock{u"Central Store"_s, 120, 20, 5, 40}));
        QCOMPARE(WarehouseListExtensions::totalQty(cubit.state().warehouseStocks), 137.5);
        const RecordedRequest request = m_site.requests().constLast();
        // Compared as exact text, so the order of the keys and the absence of spaces count too.
        QCOMPARE(request.body, R"({"pos_profile":"P1","items":["I1"],"requested_type":"OtherWarehouses"})");
    }

    void stockAnswersWithoutItemsOrFailing()
    {
        const QString path = u"/api/method/vexa_pos.api.get_item_stock"_s;
        // The scripted answers are used in order: the first request gets the empty list, the
        // second the error.
        m_site.script("POST", path,
                      {FakeResponse::envelope(QJsonObject{{u"items"_s, QJsonArray()}}),
                       FakeResponse::applicationError(417, u"StockError"_s, u"Warehouse is locked"_s)});
        ItemStockCubit cubit({u"I1"_s, u"Panadol"_s}, sessionFor(m_site));
        waitForTask(cubit.getItemStockInOtherWarehouses(u"P1"_s));
        QCOMPARE(cubit.state(), ItemStockState::quantitiesLoaded({}));

        QList<ItemStockState> states;
        connect(&cubit, &ItemStockCubit::stateChanged, this, [&] { states.append(cubit.state()); });
        waitForTask(cubit.getItemStockInOtherWarehouses(u"P1"_s));
        // Loading is switched off in a state of its own before the error is set, so a listener
        // sees three changes for one failed request.
        QCOMPARE(states, (QList<ItemStockState>{ItemStockState::initial(true), ItemStockState::initial(false),
                                                ItemStockState::error(u"Warehouse is locked"_s)}));
    }

    void pickingLocationsPageByTwenty()
    {
        PickingLocationsCubit cubit(u"I1"_s, POSClient(m_site.url(), u"token"_s), u"P1"_s);
        PagingController<LocationsOut> &list = cubit.pickingLocationsPagingController();
        waitForTask(list.refresh());
        QCOMPARE(list.items().size(), 20);
        // The next offset equals the number of locations loaded so far, and it goes out as the
        // offset of the second request checked below.
        QCOMPARE(list.nextOffset(), 20);
        waitForTask(list.fetchNextPage());
        QCOMPARE(list.items().size(), 25);
        QVERIFY(list.isLastPage());
        QCOMPARE(list.items().last(), (LocationsOut{u"A-25"_s, u"Shelf A-25"_s, 25}));
        QCOMPARE(cubit.state().getPickingLocationsStatus, PickingLocationsStatus::loaded);
        QCOMPARE(cubit.pickingLocationRows().size(), 25);
        const RecordedRequest second = m_site.requests().constLast();
        QCOMPARE(second.query, (QList<std::pair<QString, QString>>{{u"pos_profile_id"_s, u"P1"_s},
                                                                   {u"item_code"_s, u"I1"_s},
                                                                   {u"offset"_s, u"20"_s},
                                                                   {u"count"_s, u"20"_s}}));
    }

    void pickingLocationFailureEndsTheList()
    {
        m_site.script("GET", u"/api/method/vexa_pos.api.get_item_picking_locations"_s,
                      {FakeResponse::applicationError(417, u"LocationError"_s, u"No locations for this branch"_s)});
        PickingLocationsCubit cubit(u"I1"_s, POSClient(m_site.url(), u"token"_s), u"P1"_s);
        waitForTask(cubit.pickingLocationsPagingController().refresh());
        QCOMPARE(cubit.pickingLocationsPagingController().items(), QList<LocationsOut>());
        // A failure also ends the list, so the controller does not report that more pages are to
        // come.
        QVERIFY(cubit.pickingLocationsPagingController().isLastPage());
        QCOMPARE(cubit.state().getPickingLocationsStatus, PickingLocationsStatus::error);
        // The full list and the search keep separate statuses; a failure of one leaves the other
        // as it was.
        QCOMPARE(cubit.state().searchPickingLocationsStatus, PickingLocationsStatus::initial);
        QCOMPARE(cubit.state().errorMessage, u"No locations for this branch"_s);
    }

    void pickingLocationSearchIgnoresSurroundingBlanks()
    {
        PickingLocationsCubit cubit(u"I1"_s, POSClient(m_site.url(), u"token"_s), u"P1"_s);
        waitForTask(cubit.searchPickingLocation(u" A-1 "_s));
        QCOMPARE(cubit.searchText(), u"A-1"_s);
        // "A-10" … "A-19".
        QCOMPARE(cubit.searchPickingLocationsPagingController().items().size(), 10);
        QCOMPARE(m_site.requests().constLast().query.constLast(), (std::pair{u"search"_s, u"A-1"_s}));

        m_site.clearRequests();
        // The blanks are removed before the text is compared with the current search, so this is
        // the same search and sends nothing. The requests were cleared first so that the count
        // covers this call alone.
        waitForTask(cubit.searchPickingLocation(u"A-1   "_s));
        QCOMPARE(m_site.requests().size(), 0);
        // An empty text is a new search, sent without the search parameter, which leaves count as
        // the last one. Its first page holds 20 of the 25 locations.
        waitForTask(cubit.searchPickingLocation(u""_s));
        QCOMPARE(cubit.searchPickingLocationsPagingController().items().size(), 20);
        QCOMPARE(m_site.requests().constLast().query.constLast().first, u"count"_s);
        QCOMPARE(cubit.state().searchPickingLocationsStatus, PickingLocationsStatus::loaded);
    }
};

QTEST_MAIN(TestItemDialogs)
#include "tst_item_dialogs.moc"
