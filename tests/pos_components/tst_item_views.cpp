// The item dialogs' views over their state holders: stock elsewhere (plain totals), an item's
// picking locations (a failure is a failure), the item's offers (late answers change nothing), a loss
// of sale, the related items and the replacement of a cart line (never lost), and the variants.

#include "pos_v3/components/catalogue/item_details.h"
#include "pos_v3/components/catalogue/item_list_controller.h"
#include "pos_v3/components/catalogue/item_offers_dialog.h"
#include "pos_v3/components/catalogue/item_replacement_dialog.h"
#include "pos_v3/components/catalogue/item_stock_table.h"
#include "pos_v3/components/catalogue/item_variants_dialog.h"
#include "pos_v3/components/catalogue/loss_of_sales_form.h"

#include "sales_screen_fixture.h"
#include "test_environment.h"

#include "api/json/json_model.h"
#include "periphery_endpoints.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/item_service.h"
#include "test_waits.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Gives a condition up to the limit of 5000 to come true and returns whether it did. It may be
// evaluated many times, so it should only read state. Callers wrap it in QVERIFY, since a false
// result alone does not fail a test.
bool eventually(const std::function<bool()> &condition)
{
    return TestWaits::waitFor(condition, 5000);
}

// Keeps Qt's model checker on a model for the rest of the model's life; breaches of the model
// rules are reported as test failures. The model is the checker's parent, so the unassigned new
// does not leak, and this works for models on the stack as well.
void attachTester(QAbstractItemModel *model)
{
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

// Builds the site's answer for one item, with one offer per name and a discount of 10 percent on
// each. Tests with several scripted answers give them different names, so the name on screen tells
// which answer won. The payload goes through the app's own JSON model, so its keys follow that
// model.
FakeResponse offersAnswer(const QString &itemCode, const QStringList &names)
{
    ItemOffersOut answer{itemCode, {}};
    for (const QString &name : names) {
        OfferOut offer;
        offer.name = name;
        offer.title = name + u" title"_s;
        offer.discountPercentage = 10;
        answer.availableOffers.append(offer);
    }
    return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(answer).toJson()).object());
}

// One stock row of the site's answer. In transit and ordered are fixed at 0, which is why the last
// two quantities in the stock test read 0.0.
QJsonObject warehouse(const QString &name, double qty, double reserved)
{
    return {{u"warehouse"_s, name}, {u"qty"_s, qty}, {u"reserved_qty"_s, reserved}, {u"qty_in_transit"_s, 0},
            {u"ordered_qty"_s, 0}};
}

// These paths serve both to script answers and to recognise recorded requests, so they have to
// equal the requested path exactly.
const QString OffersPath = u"/api/method/vexa_pos.api.get_offer_by_item"_s;
const QString StockPath = u"/api/method/vexa_pos.api.get_item_stock"_s;
const QString LocationsPath = u"/api/method/vexa_pos.api.get_item_picking_locations"_s;
} // namespace

// Tests the item dialogs against a fake site that is started once and shared, with a new sales
// screen for each test. Tests script the site's answers first, then drive a dialog and wait with
// eventually() or waitForTask(), because loading is asynchronous. Most results are checked in two
// places: what the dialog shows, and what reached the cart, the item service or the site. Dialogs
// built on the controller are locals of their test or otherwise gone before cleanup() takes the
// screen away.
class TestItemViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Declared before the screen that is built on it, so it is destroyed after the screen.
    FakeSite m_site;
    // Optional so that init() can build a new one per test and a test can emplace another with its
    // own profile.
    std::optional<SalesScreenFixture> m_screen;

    /// A paracetamol with an alternative in stock, one without stock and one the catalogue lacks.
    QList<POSItem> catalogue() const
    {
        // Three alternatives are named but GONE has no item below, so a dialog over this item
        // lists two rows: ITEM-2, then ITEM-3.
        POSItem paracetamol = catalogueItem(u"ITEM-1"_s, u"Paracetamol 500"_s);
        paracetamol.alternatives = {u"ITEM-2"_s, u"GONE"_s, u"ITEM-3"_s};
        paracetamol.equivalents = {u"ITEM-3"_s};
        // With neither stock nor price, this item covers the refused add and the N/A price text of
        // the related items, and the out-of-stock case of the details.
        POSItem empty = catalogueItem(u"ITEM-3"_s, u"Panadol"_s);
        empty.quantity = 0;
        empty.priceListRate.reset();
        return {paracetamol, catalogueItem(u"ITEM-2"_s, u"Adol"_s), empty};
    }

    // Counts the offer requests the site has recorded so far. Tests compare it with an earlier
    // count, so requests made before that moment do not matter.
    qsizetype offersRequests() const
    {
        const QList<RecordedRequest> requests = m_site.requests();
        return std::ranges::count(requests, OffersPath, &RecordedRequest::path);
    }

    // Opens a replacement dialog for a cart line, wired to the real cart, and returns it with its
    // start task finished. The screen must have been opened first, as the controller is
    // dereferenced here. The actions refer to that controller and its cart, so the dialog has to
    // be destroyed before the screen.
    std::unique_ptr<ItemReplacementDialog> replacementFor(const CartLinePtr &line)
    {
        SalesTransactionController &controller = *m_screen->controller;
        CartService *cart = &controller.cartService();
        // The info action stays empty, and the dialog then reports hasInfo() as false; the related
        // items test relies on that.
        ItemReplacementDialog::Actions actions{
            .add = [&controller](SearchItemResult result) { return controller.addItemToCart(std::move(result)); },
            .info = {},
            .replace = [cart](CartLinePtr old, POSItem item) { return cart->replaceCartLine(std::move(old), std::move(item)); },
            .stock = {}};
        auto dialog = std::make_unique<ItemReplacementDialog>(controller.dbController(), QString(), u"SAR"_s,
                                                              line->item(), line, std::move(actions));
        // Attached before start(), so the changes made while the rows load are checked too.
        attachTester(dialog.get());
        waitForTask(dialog->start());
        return dialog;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before a screen opens its store, so the databases land in the temporary directory.
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
        addPeripheryEndpoints(m_site);
        QVERIFY(m_site.start());
    }

    void init()
    {
        // The site outlives each test, so it is reset before the next screen is built on it.
        m_site.reset();
        m_screen.emplace(m_site);
    }

    void cleanup() { m_screen.reset(); }

    void stockTotalsArePlainSumsAndNegativesMarked()
    {
        // Scripted answers are used up in order of arrival, one per call below: two warehouses, an
        // empty item list, then a refusal. Adding a request in between would shift the later
        // checks.
        m_site.script("POST", StockPath,
                      {FakeResponse::envelope(QJsonObject{
                           {u"items"_s, QJsonArray{QJsonObject{{u"item_code"_s, u"I1"_s},
                                                               {u"qty"_s, 0.3},
                                                               {u"warehouse_stock"_s,
                                                                QJsonArray{warehouse(u"North"_s, 0.1, -2),
                                                                           warehouse(u"South"_s, 0.2, 0)}}}}}}),
                       FakeResponse::envelope(QJsonObject{{u"items"_s, QJsonArray()}}),
                       FakeResponse::applicationError(417, u"StockError"_s, u"Warehouse is locked"_s)});
        ItemStockTable table({u"I1"_s, u"Panadol"_s}, m_screen->user(), u"P1"_s);
        attachTester(&table);
        QCOMPARE(table.title(), u"I1"_s);
        waitForTask(table.cubit().getItemStockInOtherWarehouses(u"P1"_s));
        QCOMPARE(table.rowCount(), 2);
        // The order is quantity, reserved, in transit, ordered. The first row is North with 0.1
        // and -2.
        QCOMPARE(table.data(table.index(0), ItemStockTable::QuantitiesRole).toStringList(),
                 (QStringList{u"0.1"_s, u"-2.0"_s, u"0.0"_s, u"0.0"_s}));
        // Only values below zero are marked; the two zeros are not.
        QCOMPARE(table.data(table.index(0), ItemStockTable::NegativesRole).toList(),
                 (QVariantList{false, true, false, false}));
        // 0.1 + 0.2 in doubles gives 0.30000000000000004. The text proves that the total is summed
        // from the rows without rounding, and not taken from the item's own qty of 0.3. Reserved
        // is -2 + 0.
        QCOMPARE(table.totals(), (QStringList{u"0.30000000000000004"_s, u"-2.0"_s, u"0.0"_s, u"0.0"_s}));

        waitForTask(table.cubit().getItemStockInOtherWarehouses(u"P1"_s));
        QVERIFY(table.noStock());
        waitForTask(table.cubit().getItemStockInOtherWarehouses(u"P1"_s));
        // A failed request must not read as "no stock", so the two states exclude each other here
        // and the site's message is kept.
        QVERIFY(table.failed());
        QVERIFY(!table.noStock());
        QCOMPARE(table.errorMessage(), u"Warehouse is locked"_s);
    }

    void pickingLocationFailureIsShownWithARetry()
    {
        // Only the first request is scripted to fail; the retry gets the site's ordinary
        // locations.
        m_site.script("GET", LocationsPath, {FakeResponse::applicationError(417, u"LocationError"_s, u"Shelves are offline"_s)});
        CartLinePtr line = CartLine::fromItem({}, {u"SAR"_s, u"SAR"_s}, catalogueItem(u"I1"_s, u"Panadol"_s), 0, 0);
        QList<QString> chosen;
        // The callback both records the choice and updates the line, so the test can compare what
        // was reported with what the line holds.
        PickingLocationSelection list(line, POSClient(m_site.url(), u"token"_s), u"P1"_s,
                                      [&](const LocationsOut &location) {
                                          chosen << location.id;
                                          line->updatePickingLocation({location.id, location.title});
                                      },
                                      nullptr, PickingLocationSelection::Source::ItemLocations);
        list.load();
        attachTester(&list);
        QVERIFY(eventually([&] { return list.failed(); }));
        QVERIFY(!list.noItems());
        QCOMPARE(list.errorMessage(), u"Shelves are offline"_s);
        // After a failure a scrolling view gets no further page to ask for; loading goes on only
        // through retry().
        QVERIFY(!list.canFetchMore({}));

        list.retry();
        // The 25 locations arrive in pages: 20 rows first, then the remaining 5 through
        // fetchMore().
        QVERIFY(eventually([&] { return list.rowCount() == 20; }));
        list.fetchMore({});
        QVERIFY(eventually([&] { return list.rowCount() == 25; }));
        QCOMPARE(m_site.requests().constLast().path, LocationsPath);

        list.choose(2);
        QVERIFY(list.data(list.index(2), PickingLocationSelection::SelectedRole).toBool());
        // The chosen row again clears the line's location.
        list.choose(2);
        // Both clicks report A-03, so the callback alone cannot tell choosing from clearing. The
        // line's own location decides it.
        QCOMPARE(chosen, (QStringList{u"A-03"_s, u"A-03"_s}));
        QVERIFY(!line->pickingLocation());
    }

    void offersAnswerAfterTheDialogClosedChangesNothing()
    {
        SalesTransactionController &controller = m_screen->open(catalogue());
        // The first request to arrive is held back for 300 ms, the second is answered at once. The
        // late answer therefore belongs to the dialog closed below.
        m_site.script("GET", OffersPath,
                      {offersAnswer(u"ITEM-1"_s, {u"Late"_s}).delayedBy(300ms), offersAnswer(u"ITEM-1"_s, {u"Summer"_s})});
        const qsizetype before = offersRequests();
        // On the heap because the dialog is deleted after close(); the QPointer turns null when
        // that happens, which the test waits for instead of deleting it.
        QPointer<ItemOffersDialog> closed =
            new ItemOffersDialog(controller.session(), m_screen->user(), {catalogueItem(u"ITEM-1"_s, u"P"_s), std::nullopt});
        closed->load();
        QVERIFY(closed->loading());
        // Scripted answers go by arrival: the late one must reach the site before the dialog closes.
        QVERIFY(eventually([&] { return offersRequests() == before + 1; }));
        closed->close();
        QVERIFY(eventually([&] { return closed.isNull(); }));

        ItemOffersDialog open(controller.session(), m_screen->user(), {catalogueItem(u"ITEM-1"_s, u"P"_s), std::nullopt});
        attachTester(&open);
        open.load();
        QVERIFY(eventually([&] { return open.rowCount() == 1; }));
        QTest::qWait(400); // the late answer, 300 ms late, has come by then: it may not show
        QCOMPARE(open.data(open.index(0), ItemOffersDialog::NameRole).toString(), u"Summer"_s);
        const QVariantList fields = open.data(open.index(0), ItemOffersDialog::FieldsRole).toList();
        // Each offer shows three fields, and the third holds its amount as text with two decimals.
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(2).toMap().value(u"value"_s).toString(), u"9.00"_s);
    }

    void onlyTheNewestOffersAnswerCounts()
    {
        SalesTransactionController &controller = m_screen->open(catalogue());
        // Here both requests come from the same dialog: the older one is answered late with one
        // offer, the newer one at once with two. The row count alone shows which answer is in
        // force.
        m_site.script("GET", OffersPath,
                      {offersAnswer(u"ITEM-1"_s, {u"Old"_s}).delayedBy(300ms), offersAnswer(u"ITEM-1"_s, {u"New"_s, u"Two"_s})});
        ItemOffersDialog dialog(controller.session(), m_screen->user(), {catalogueItem(u"ITEM-1"_s, u"P"_s), std::nullopt});
        // Taken after the dialog is built and before load(), so exactly the first load raises it
        // by one. The second load may start only then, or the scripted answers could be swapped.
        const qsizetype before = offersRequests();
        dialog.load();
        QVERIFY(eventually([&] { return offersRequests() == before + 1; }));
        dialog.load();
        QVERIFY(eventually([&] { return dialog.rowCount() == 2; }));
        QTest::qWait(400); // the older answer, 300 ms late, has come by then: it may not win
        QCOMPARE(dialog.rowCount(), 2);
        QCOMPARE(dialog.data(dialog.index(0), ItemOffersDialog::NameRole).toString(), u"New"_s);
    }

    void lossOfSaleIsRecordedWithTheItemAndQuantity()
    {
        LossOfSalesForm form(m_screen->user(), catalogueItem(u"ITEM-1"_s, u"Panadol"_s));
        QSignalSpy closing(&form, &LossOfSalesForm::closeRequested);
        form.load();
        QVERIFY(eventually([&] { return form.reasonTitles().size() == 3; }));
        // The beginning of a title selects nothing, so the form cannot be submitted yet. The full
        // title matches whatever its case, and the site's spelling is the one kept.
        form.chooseReason(u"Price too"_s);
        QVERIFY(!form.cubit()->state().canSubmit());
        form.chooseReason(u"Price too high"_s);
        QCOMPARE(form.cubit()->state().selectedReasonText(), u"Price Too High"_s);
        // The quantity is held as text: " 2.5" becomes "2.50" here and is sent as the number 2.5.
        form.cubit()->setProperty("quantity", LossOfSalesForm::formattedQuantity(u" 2.5"_s));
        QVERIFY(waitForTask(form.submit()));
        QCOMPARE(closing.size(), 1);
        const RecordedRequest sent = m_site.requests().constLast();
        // Compared as raw text, so the order of the keys and the empty description are part of the
        // check.
        QCOMPARE(sent.body, R"({"item":"ITEM-1","qty":2.5,"reason":"Price Too High","description":""})");
    }

    // Each row gives a typed text, whether it is refused, and how it is written back. Zero is
    // refused in either spelling, numbers are trimmed and written with two decimals, and the empty
    // text and the lone point come back unchanged.
    void lossOfSaleQuantityRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("written");
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("zero") << u"0"_s << true << u"0.00"_s;
        QTest::newRow("zero with decimals") << u"0.00"_s << true << u"0.00"_s;
        QTest::newRow("whole") << u"3"_s << false << u"3.00"_s;
        QTest::newRow("decimal") << u" 2.5 "_s << false << u"2.50"_s;
        QTest::newRow("lone point") << u"."_s << false << u"."_s;
    }

    void lossOfSaleQuantityRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QFETCH(QString, written);
        // A refusal is a non-empty error text, hence the negation.
        QCOMPARE(LossOfSalesForm::quantityError(text).isEmpty(), !refused);
        QCOMPARE(LossOfSalesForm::formattedQuantity(text), written);
    }

    void relatedItemsListTheCatalogueOnesInOrder()
    {
        SalesTransactionController &controller = m_screen->open(catalogue());
        waitForTask(controller.addItemToCart({catalogue().at(0), std::nullopt}));
        auto dialog = replacementFor(m_screen->lines().constFirst());
        // Replacing is offered because the dialog was given a cart line; the one opened from the
        // item details has none and does not offer it.
        QVERIFY(dialog->canReplace());
        QVERIFY(!dialog->hasInfo());
        QCOMPARE(dialog->rowCount(), 2);
        QCOMPARE(dialog->data(dialog->index(0), ItemReplacementDialog::ItemIdRole).toString(), u"ITEM-2"_s);
        QVERIFY(dialog->data(dialog->index(0), ItemReplacementDialog::CanAddRole).toBool());
        // Row 1 is ITEM-3, with quantity 0 and no price: it is listed but cannot be added.
        QVERIFY(!dialog->data(dialog->index(1), ItemReplacementDialog::CanAddRole).toBool());
        QCOMPARE(dialog->data(dialog->index(1), ItemReplacementDialog::PriceTextRole).toString(), u"N/A"_s);
        QCOMPARE(dialog->data(dialog->index(1), ItemReplacementDialog::QuantityTextRole).toString(), u"0.0"_s);

        dialog->selectEquivalents();
        QVERIFY(eventually([&] { return dialog->rowCount() == 1; }));
        QVERIFY(!dialog->alternativesSelected());
        // Without stock it is not added, whatever the view does.
        waitForTask(dialog->addRow(0, true));
        QCOMPARE(m_screen->lineIds(), QStringList{u"ITEM-1 x1"_s});

        // Replacing takes the line out and adds the related item anew, without the old quantity.
        m_screen->lines().constFirst()->setEnteredQuantity(3);
        dialog->selectAlternatives();
        QVERIFY(eventually([&] { return dialog->rowCount() == 2; }));
        // Row 0 of the alternatives is ITEM-2, the one in stock.
        waitForTask(dialog->replaceRow(0, true));
        QCOMPARE(m_screen->lineIds(), QStringList{u"ITEM-2 x1"_s});
    }

    void replacedLineComesBackWhenTheReplacementIsRefused()
    {
        POSProfileData onlineOnly = salesProfile();
        onlineOnly.forceOnlineMode = true;
        // Replaces the screen init() made. The old one is destroyed before the new one is built,
        // so nothing taken from it may be used after this.
        m_screen.emplace(m_site, onlineOnly);
        // Offline on an online-only profile the cart refuses every item; the lines were there before.
        SalesTransactionController &controller = m_screen->open(catalogue());
        POSCart &cart = controller.currentTransaction().cart;
        for (const POSItem &item : {catalogue().at(0), catalogue().at(1)}) {
            // Lines go straight into the cart, as adding through the controller would be refused.
            // The growing line count numbers them 0 and 1.
            cart.addLine(CartLine::fromItem({}, onlineOnly.currency, item, int(cart.lines().size()), 0));
        }
        const CartLinePtr paracetamol = cart.lines().constFirst();
        paracetamol->setEnteredQuantity(4);
        auto dialog = replacementFor(paracetamol);
        QSignalSpy closing(dialog.get(), &ItemReplacementDialog::closeRequested);
        waitForTask(dialog->replaceRow(0, true));
        QCOMPARE(m_screen->cartDialogs.noInternet, 1);
        QCOMPARE(m_screen->lineIds(), (QStringList{u"ITEM-1 x4"_s, u"ITEM-2 x1"_s}));
        // Compares pointers: the very same line is back in first place, still with the quantity of
        // 4 set above, and not a copy built from the item.
        QCOMPARE(cart.lines().constFirst(), paracetamol);
        // The dialog closes after a refused replacement too.
        QCOMPARE(closing.size(), 1);
    }

    void itemDetailsRulesAndActions()
    {
        POSProfileData hiding = salesProfile();
        hiding.hideUnavailableItems = true;
        hiding.maximumItemDiscountPercentage = 10;
        m_screen.emplace(m_site, hiding);
        SalesTransactionController &controller = m_screen->open(catalogue());
        int added = 0;
        ItemDetails empty(controller, catalogue().at(2), [&added] { ++added; });
        QVERIFY(empty.isOutOfStock());
        // Asking to add an item without stock is ignored: the callback is not called, so the
        // counter stays at 0.
        empty.addToCart();
        QCOMPARE(added, 0);
        QCOMPARE(empty.brandText(), u"N/A"_s);
        QVERIFY(empty.pharmacyFields().isEmpty());
        QVERIFY(empty.drugRows().isEmpty());
        QCOMPARE(empty.arabicName(), QString());

        POSItem drug = catalogue().at(0);
        drug.drugInfo = ItemDrugInfo{};
        drug.drugInfo->country1 = u"Jordan"_s;
        // A classification row with one value, a row with none (left out), the generic name.
        drug.drugInfo->contractingBlockClassification = u"Block 2"_s;
        // An empty string counts as no value, just like an unset field, so its row is dropped.
        drug.drugInfo->shapeType = u""_s;
        drug.drugInfo->genericName = u"Paracetamol"_s;
        drug.companyGrossProfitCode = u"GP-1"_s;
        drug.maxAllowedDiscountPercent = 5;
        drug.minimumSellingRate = 8.5;
        drug.companyCostMarkupPercentage = 1.5;
        drug.warehouseCostMarkupPercentage = 12;
        // Selected beforehand so that the check after addToCart() can show that adding clears the
        // selection.
        controller.itemService().selectedItem.setValue(SearchItemResult{drug, std::nullopt});
        ItemDetails details(controller, drug, [&added] { ++added; });
        QVERIFY(!details.isOutOfStock());
        // The effective minimum is 9.0, while the item's own rate of 8.5 is still shown separately
        // by itemMinimumSellingRateText().
        QCOMPARE(details.minimumSellingRate(), 9.0);
        // Of the four codes only the first is set; the others fall back to N/A and keep their
        // places.
        QCOMPARE(details.codeTexts(), (QStringList{u"GP-1"_s, u"N/A"_s, u"N/A"_s, u"N/A"_s}));
        QCOMPARE(details.pharmacyFields(), (QVariantList{QVariantMap{{u"label"_s, u"Country 1"_s}, {u"value"_s, u"Jordan"_s}}}));
        const auto entry = [](const QString &label, const QString &value) {
            return QVariant(QVariantMap{{u"label"_s, label}, {u"value"_s, value}});
        };
        QCOMPARE(details.drugRows(), (QVariantList{QVariant(QVariantList{entry(u"Contracting block classification"_s, u"Block 2"_s)}),
                                                   QVariant(QVariantList{entry(u"Generic name"_s, u"Paracetamol"_s)})}));
        // Two separate limits: the item's own 5 percent here, and the profile's 10 percent as the
        // user's maximum below.
        QCOMPARE(details.itemDiscountText(), u"5.0 %"_s);
        QCOMPARE(details.itemMinimumSellingRateText(), u"8.5"_s);
        QCOMPARE(details.userMaximumDiscountText(), u"10.0 %"_s);
        // The same two markups in two formats: 12 reads 12.0 here and 12.00 in the fixed form.
        QCOMPARE(details.costMarkupTexts(), (QStringList{u"1.5"_s, u"12.0"_s}));
        QCOMPARE(details.fixedCostMarkupTexts(), (QStringList{u"1.50"_s, u"12.00"_s}));
        details.addToCart();
        QCOMPARE(added, 1);
        QVERIFY(!controller.itemService().selectedItem.value());

        QSignalSpy requested(&details, &ItemDetails::replacementRequested);
        details.openAlternatives();
        auto *dialog = requested.at(0).at(0).value<ItemReplacementDialog *>();
        QVERIFY(eventually([&] { return dialog->rowCount() == 2; }));
        QVERIFY(dialog->hasInfo());
        QVERIFY(!dialog->canReplace());
        QSignalSpy closing(dialog, &ItemReplacementDialog::closeRequested);
        // Showing a related item's info makes it the selected item of the item service and closes
        // the dialog. Row 0 is ITEM-2.
        dialog->showInfo(0);
        QCOMPARE(closing.size(), 1);
        QCOMPARE(controller.itemService().selectedItem.value()->item.id, u"ITEM-2"_s);
    }

    void variantsOfTheChosenTemplateGoToTheCartInMarkingOrder()
    {
        QList<POSItem> items;
        for (int n = 1; n <= 3; ++n) {
            POSItem item = catalogueItem(u"TS-%1"_s.arg(n), u"T-Shirt %1"_s.arg(n));
            // Ties the item to the template saved below under the same id; the dialog finds its
            // variants by it.
            item.variantOf = u"TS"_s;
            item.attributes = {{u"Colour"_s, n == 2 ? u"Blue"_s : u"Red"_s}};
            items << item;
        }
        SalesTransactionController &controller = m_screen->open(items);
        auto store = waitForTask(controller.dbController().getPOSItemRepository());
        // The template has to be in the store before openVariants(), as the dialog offers the
        // stored templates by title.
        waitForTask(store.saveTemplates({{u"TS"_s, u"T-Shirt"_s, {{std::nullopt, u"Colour"_s, {u"Red"_s, u"Blue"_s}}}}}));
        Observable<QMap<QString, QString>> filters;
        auto list = ItemListController::forSales(controller, filters, false, false);
        QSignalSpy requested(list.get(), &ItemListController::variantsRequested);
        list->openVariants();
        auto *dialog = requested.at(0).at(0).value<ItemVariantsDialog *>();
        attachTester(dialog);
        // Suggestions match inside the title and ignore case: "shirt" finds T-Shirt, "x" finds
        // nothing.
        QVERIFY(eventually([&] { return dialog->templateSuggestions(u"shirt"_s) == QStringList{u"T-Shirt"_s}; }));
        QCOMPARE(dialog->templateSuggestions(u"x"_s), QStringList());
        dialog->chooseTemplate(u"T-Shirt"_s);
        // With no attribute chosen, all three variants are listed, the red ones and the blue one.
        QVERIFY(eventually([&] { return dialog->rowCount() == 3; }));
        QCOMPARE(dialog->attributeSuggestions(0, u"bl"_s), QStringList{u"Blue"_s});
        // Marked from the bottom up, so the expected cart order TS-3, TS-1 differs from the row
        // order and proves that the order of marking counts.
        dialog->toggle(2);
        dialog->toggle(0);
        QVERIFY(dialog->data(dialog->index(0), ItemVariantsDialog::SelectedRole).toBool());
        QSignalSpy closing(dialog, &ItemVariantsDialog::closeRequested);
        waitForTask(dialog->cubit()->addItemsToCart());
        QCOMPARE(m_screen->lineIds(), (QStringList{u"TS-3 x1"_s, u"TS-1 x1"_s}));
        QCOMPARE(closing.size(), 1);
    }
};

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// after it or the test would not link.
QTEST_MAIN(TestItemViews)
#include "tst_item_views.moc"
