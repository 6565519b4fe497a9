// The catalogue's views on the sales screen over the real sales controller, cart service and store:
// a scanned barcode (the scan tile, and a keyboard scanner typing into the search field) adds its item
// once; the item details record a loss of sale and show the item's picking locations; the line editor
// counts several units, takes a serial number; the pick slip chooses a line's location; the portrait
// screen's fanning button and the texts of its enumerations.

#include "pos_v3/scan_barcode/barcode_scanner.h"
#include "pos_v3/transactions/portrait/expandable_fab.h"
#include "pos_v3/transactions/landscape/sales_screen_controller.h"
#include "pos_v3/services/item_service.h"

#include "sales_screen_fixture.h"
#include "test_waits.h"
#include "typed_numbers.h"
#include "test_environment.h"
#include "view_harness.h"

#include "app/core/instance_locator.h"
#include "periphery_endpoints.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
const QUrl ScreenUrl(u"qrc:/qt/qml/VexaSell/Pos/SalesTransactionScreen.qml"_s);
const QString LocationsPath = u"/api/method/vexa_pos.api.get_item_picking_locations"_s;
const QString LossOfSalePath = u"/api/method/vexa_pos.api.create_loss_of_sale"_s;

/// The handheld scanner of these tests: it records starts and stops, and the test reads codes with it.
class FakeScanner : public BarcodeScanner
{
public:
    explicit FakeScanner(QStringList &log)
        : m_log(log)
    {
    }
    ~FakeScanner() override { m_log << u"gone"_s; }
    void startScanning() override { m_log << u"start"_s; }
    void stopScanning() override { m_log << u"stop"_s; }
    void read(const std::optional<QString> &code) { Q_EMIT scanned(code); }

private:
    QStringList &m_log;
};

class FakeScannerFactory : public BarcodeScannerFactory
{
public:
    std::unique_ptr<BarcodeScanner> create() const override
    {
        auto scanner = std::make_unique<FakeScanner>(log);
        made = scanner.get();
        return scanner;
    }
    mutable QStringList log;
    mutable QPointer<BarcodeScanner> made;
};

/// Every control that takes Tab focus and is shown, without an accessible name.
QStringList unnamedControls(QQuickItem *root)
{
    QStringList unnamed;
    const auto items = root->findChildren<QQuickItem *>();
    for (QQuickItem *child : items) {
        if (!child->isVisible() || !child->activeFocusOnTab() || !child->isEnabled()) {
            continue;
        }
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(child);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << (child->objectName().isEmpty() ? QString::fromLatin1(child->metaObject()->className())
                                                      : child->objectName());
        }
    }
    return unnamed;
}

/// A medicine with its pharmaceutical data, a coding and a mark-up, and no brand.
POSItem medicine()
{
    POSItem item = catalogueItem(u"ITEM-1"_s, u"Paracetamol 500"_s);
    item.companyGrossProfitCode = u"GP-A"_s;
    item.warehouseCostMarkupPercentage = 12.5;
    item.description = u"<p>Take <b>one</b> tablet a day</p>"_s;
    ItemDrugInfo drug;
    drug.arabicName = u"باراسيتامول"_s;
    drug.contractingClassification = u"Class A"_s;
    drug.manufacturingType = u"Local"_s;
    drug.shapeType = u"Tablet"_s;
    drug.genericName = u"Paracetamol"_s;
    drug.country1 = u"Jordan"_s;
    drug.warnings = u"Keep dry"_s;
    item.drugInfo = drug;
    return item;
}

/// The objectName of the focused control, or of the nearest named item around it.
QString focusedName(QQuickWindow &window)
{
    for (QQuickItem *item = window.activeFocusItem(); item; item = item->parentItem()) {
        if (!item->objectName().isEmpty()) {
            return item->objectName();
        }
    }
    return {};
}

/// Presses Tab until the control of this name has the focus; false when a round never reaches it.
bool tabTo(QQuickWindow &window, const QString &name, int limit = 40)
{
    for (int presses = 0; presses < limit; ++presses) {
        if (focusedName(window) == name) {
            return true;
        }
        QTest::keyClick(&window, Qt::Key_Tab);
    }
    return false;
}

/// The item of that name in the item tree under the item (views' delegates included).
QQuickItem *itemUnder(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = itemUnder(child, name)) {
            return found;
        }
    }
    return nullptr;
}

/// The left edge of the item in the window.
qreal sceneX(QQuickItem *item)
{
    return item->mapToScene({0, 0}).x();
}

POSItem boxedItem()
{
    POSItem item = catalogueItem(u"ITEM-B"_s, u"Gauze"_s);
    item.uoms = {{u"ITEM-B"_s, u"Unit"_s, 1}, {u"ITEM-B"_s, u"Box"_s, 10}};
    return item;
}

/// ITEM-00 "Item 0" … : a catalogue of more than one page.
QList<POSItem> numberedItems(int count)
{
    QList<POSItem> items;
    for (int number = 0; number < count; ++number) {
        items << catalogueItem(u"ITEM-%1"_s.arg(number, 2, 10, QChar(u'0')), u"Item %1"_s.arg(number));
    }
    return items;
}
} // namespace

class TestCatalogueViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    FakeSite m_site;
    std::optional<SalesScreenFixture> m_screen;
    std::shared_ptr<FakeScannerFactory> m_scanners = std::make_shared<FakeScannerFactory>();

    QList<POSItem> catalogue() const
    {
        return {catalogueItem(u"ITEM-1"_s, u"Paracetamol 500"_s), catalogueItem(u"ITEM-2"_s, u"Adol"_s), boxedItem()};
    }

    QQuickItem *loadScreen(ViewHarness &harness, QSize size = {1280, 800})
    {
        harness.window().resize(size);
        QQuickItem *screen = harness.load(ScreenUrl, {{u"controller"_s, QVariant::fromValue<QObject *>(m_screen->controller.get())}});
        if (screen) {
            screen->setSize(size);
            harness.settle();
        }
        return screen;
    }

    static void pressAndRelease(QQuickWindow &window, Qt::Key key)
    {
        QTest::keyPress(&window, key);
        QTest::keyRelease(&window, key);
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
        addPeripheryEndpoints(m_site);
        QVERIFY(m_site.start());
        InstanceLocator::instance().putOver<BarcodeScannerFactory>(m_scanners);
    }

    void init()
    {
        m_site.reset();
        m_scanners->log.clear();
        m_screen.emplace(m_site);
        m_screen->open(catalogue());
    }

    void cleanup()
    {
        m_screen.reset();
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
    }

    void scannedCodesAddTheirItemOnceWhileTheTileIsHeld()
    {
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness, {400, 800});
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemScanner"_s));
        QVERIFY(harness.click(u"itemScanner"_s));
        QTRY_VERIFY(harness.find(u"barcodeScannerTile"_s));
        QTRY_VERIFY(harness.find(u"barcodeScannerTile"_s)->hasActiveFocus());
        auto *scanner = static_cast<FakeScanner *>(m_scanners->made.data());
        QVERIFY(scanner);

        // Holding Space scans; a read without a code adds nothing, a code with blanks its item, once.
        QTest::keyPress(&harness.window(), Qt::Key_Space);
        QCOMPARE(m_scanners->log, QStringList{u"start"_s});
        scanner->read(std::nullopt);
        scanner->read(u"  B-ITEM-2 "_s);
        QTRY_COMPARE(m_screen->lineIds(), QStringList{u"ITEM-2 x1"_s});
        QTest::keyRelease(&harness.window(), Qt::Key_Space);
        QCOMPARE(m_scanners->log, (QStringList{u"start"_s, u"stop"_s}));
        // A code the catalogue lacks adds nothing and the sheet stays for the next scan.
        scanner->read(u"UNKNOWN"_s);
        QTest::qWait(100); // time for a line, were one wrongly added
        QCOMPARE(m_screen->lineIds(), QStringList{u"ITEM-2 x1"_s});
        QVERIFY(harness.findObject(u"barcodeScannerSheet"_s));
        QVERIFY2(unnamedControls(harness.find(u"barcodeScannerTile"_s)->parentItem()).isEmpty(),
                 qPrintable(unnamedControls(harness.find(u"barcodeScannerTile"_s)->parentItem()).join(u", "_s)));

        // Closing the sheet lets its scanner go; opening it again makes a new one.
        QVERIFY(harness.click(u"itemDialogClose"_s));
        QTRY_VERIFY(!harness.findObject(u"barcodeScannerSheet"_s));
        QTRY_VERIFY(m_scanners->made.isNull());
        QCOMPARE(m_scanners->log.constLast(), u"gone"_s);
        QVERIFY(harness.click(u"itemScanner"_s));
        QTRY_VERIFY(m_scanners->made);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void keyboardScannerCodeInTheSearchFieldAddsItsItemOnce()
    {
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemCard0"_s));
        // A keyboard scanner types fast and ends with Enter; neither the search of the typed text nor
        // the auto-add of a single hit may add the item a second time.
        m_screen->controller->autoAddSingleResult.setValue(true);
        QVERIFY(harness.typeText(u"itemSearchField"_s, u"B-ITEM-1"_s));
        pressAndRelease(harness.window(), Qt::Key_Return);
        QTRY_COMPARE(m_screen->lineIds(), QStringList{u"ITEM-1 x1"_s});
        QTest::qWait(1000); // longer than the search's pause: a second adding would have come
        QCOMPARE(m_screen->lineIds(), QStringList{u"ITEM-1 x1"_s});
        QTRY_COMPARE(harness.find(u"itemSearchField"_s)->property("text").toString(), QString());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void ctrlArrowAfterAScanPutsTheKeysOnTheCartRow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_s;
        QTest::newRow("Arabic") << u"ar"_s;
    }

    // Right after a scan, before its line is in the cart: Ctrl and the arrow towards the cart (right in
    // English, left in Arabic) put the keys on the line's row once it is there, and Enter opens the line.
    void ctrlArrowAfterAScanPutsTheKeysOnTheCartRow()
    {
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness, {1366, 768});
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemCard0"_s));
        QVERIFY(harness.typeText(u"itemSearchField"_s, u"B-ITEM-1"_s));
        pressAndRelease(harness.window(), Qt::Key_Return);
        const Qt::Key towardsCart = language == u"ar"_s ? Qt::Key_Left : Qt::Key_Right;
        QTest::keyClick(&harness.window(), towardsCart, Qt::ControlModifier);
        QTRY_COMPARE(m_screen->lineIds(), QStringList{u"ITEM-1 x1"_s});
        QTRY_COMPARE(focusedName(harness.window()), u"cartLine0"_s);
        pressAndRelease(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(u"cartLineEditor"_s));
        QCOMPARE(m_screen->controller->cartService().selectedCartLine.value(), m_screen->lines().constFirst());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void anItemCodeTypedFastIsSearchedNotTakenForAnUnknownBarcode()
    {
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemCard0"_s));
        // Typed as fast as a scanner types, the code is no barcode but an item's: Enter searches it, as
        // it does a code typed by hand, and its one hit goes to the cart.
        QVERIFY(harness.typeText(u"itemSearchField"_s, u"ITEM-2"_s));
        pressAndRelease(harness.window(), Qt::Key_Return);
        QTRY_COMPARE(m_screen->lineIds(), QStringList{u"ITEM-2 x1"_s});
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void keyboardScannerIsToldByItsKeysTimesNotByTheTillsPauses()
    {
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemCard0"_s));
        QQuickItem *field = harness.find(u"itemSearchField"_s);
        field->forceActiveFocus();
        // The scanner's keys come 8 ms apart by the window system's times; the till stalls half-way.
        const QString code = u"629999999999"_s;
        ulong time = 1'000'000;
        for (qsizetype index = 0; index <= code.size(); ++index) {
            if (index == code.size() / 2) {
                QTest::qWait(300); // the till stalls
            }
            const bool enter = index == code.size();
            const Qt::Key key = enter ? Qt::Key_Return : Qt::Key_unknown;
            const QString text = enter ? QString() : QString(code.at(index));
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            press.setTimestamp(time += 8);
            QCoreApplication::sendEvent(&harness.window(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            release.setTimestamp(time);
            QCoreApplication::sendEvent(&harness.window(), &release);
        }
        // A scanner's code of no item leaves the field empty for the next scan (a hand's stays).
        QCOMPARE(field->property("text").toString(), code);
        QTRY_COMPARE(field->property("text").toString(), QString());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void lossOfSaleIsRecordedFromTheItemDetails()
    {
        // In Arabic, as chosen on the sign-in screen: the client's own Arabic locale.
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemDetails0"_s));
        QVERIFY(harness.click(u"itemDetails0"_s));
        QTRY_VERIFY(harness.find(u"itemDetailsLossOfSales"_s));
        QVERIFY(harness.click(u"itemDetailsLossOfSales"_s));
        QTRY_VERIFY(harness.find(u"lossOfSalesReason"_s));
        QTRY_VERIFY(harness.find(u"lossOfSalesReason"_s)->isVisible());
        QVERIFY(!harness.find(u"lossOfSalesSubmit"_s)->isEnabled());

        // A title that is not a reason chooses nothing; the reason's own title does.
        QVERIFY(harness.typeText(u"lossOfSalesReason"_s, u"Weather"_s));
        pressAndRelease(harness.window(), Qt::Key_Return);
        QVERIFY(!harness.find(u"lossOfSalesSubmit"_s)->isEnabled());
        QVERIFY(harness.typeText(u"lossOfSalesReason"_s, u"Price too high"_s));
        pressAndRelease(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(u"lossOfSalesSubmit"_s)->isEnabled());

        // The quantity is refused at 0 and written with two decimals when the field is left; its clear
        // button empties it and moves on to the description; the Arabic keyboard's digits and decimal
        // separator are read as 0-9 and the point.
        QVERIFY(harness.typeText(u"lossOfSalesQuantity"_s, u"0"_s));
        QTRY_VERIFY(harness.find(u"lossOfSalesQuantityError"_s)->isVisible());
        QVERIFY(harness.click(u"lossOfSalesQuantityClear"_s));
        QCOMPARE(harness.find(u"lossOfSalesQuantity"_s)->property("text").toString(), QString());
        QVERIFY(!harness.find(u"lossOfSalesQuantityError"_s)->isVisible());
        QTRY_VERIFY(harness.find(u"lossOfSalesDescription"_s)->hasActiveFocus());
        QVERIFY(harness.typeText(u"lossOfSalesQuantity"_s, arabicKeyboardNumber(u"2.5"_s)));
        QCOMPARE(harness.find(u"lossOfSalesQuantity"_s)->property("text").toString(), u"2.5"_s);
        QVERIFY(harness.typeText(u"lossOfSalesDescription"_s, u"Asked twice"_s));
        QCOMPARE(harness.find(u"lossOfSalesQuantity"_s)->property("text").toString(), u"2.50"_s);
        QVERIFY2(unnamedControls(harness.find(u"lossOfSalesReason"_s)->parentItem()->parentItem()).isEmpty(),
                 qPrintable(unnamedControls(harness.find(u"lossOfSalesReason"_s)->parentItem()->parentItem()).join(u", "_s)));

        QVERIFY(harness.click(u"lossOfSalesSubmit"_s));
        QTRY_VERIFY(!harness.findObject(u"lossOfSalesDialog"_s));
        const QList<RecordedRequest> requests = m_site.requests();
        const auto sent = std::ranges::find(requests, LossOfSalePath, &RecordedRequest::path);
        QVERIFY(sent != requests.end());
        QCOMPARE(sent->body, R"({"item":"ITEM-1","qty":2.5,"reason":"Price Too High","description":"Asked twice"})");
        QVERIFY(m_screen->lines().isEmpty());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void pickingLocationsShowAFailureAsAFailureAndMarkTheChoice()
    {
        m_site.script("GET", LocationsPath, {FakeResponse::applicationError(417, u"LocationError"_s, u"Shelves are offline"_s)});
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemDetails0"_s));
        QVERIFY(harness.click(u"itemDetails0"_s));
        QTRY_VERIFY(harness.find(u"itemDetailsPickingLocations"_s));
        QVERIFY(harness.click(u"itemDetailsPickingLocations"_s));
        QTRY_VERIFY(harness.find(u"pickingLocationsRetry"_s) && harness.find(u"pickingLocationsRetry"_s)->isVisible());
        QCOMPARE(harness.find(u"pickingLocationsMessage"_s)->property("text").toString(), u"Shelves are offline"_s);

        QVERIFY(harness.click(u"pickingLocationsRetry"_s));
        QTRY_VERIFY(harness.find(u"pickingLocation2"_s));
        QVERIFY(!harness.find(u"pickingLocationsMessage"_s)->isVisible());
        QVERIFY(harness.click(u"pickingLocation2"_s));
        QTRY_VERIFY(harness.find(u"pickingLocation2"_s)->property("highlighted").toBool());
        QVERIFY(!harness.find(u"pickingLocation1"_s)->property("highlighted").toBool());
        QVERIFY(harness.click(u"itemDialogClose"_s));
        QTRY_VERIFY(!harness.findObject(u"pickingLocationsDialog"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    /// A sales person's online sale with location-based picking and one line.
    CartLinePtr openPickingSale()
    {
        POSProfileData picking = salesProfile();
        picking.enableLocationBasedItemPicking = true;
        m_screen.emplace(m_site, picking);
        // Picking by location is for sales persons, on an online sale.
        m_screen->separateCashierFromSalesUser = true;
        m_screen->open(catalogue(), true);
        // Put in the cart as an order's line is: an online sale would ask the server to price a line added.
        m_screen->controller->currentTransaction().cart.addLine(
            CartLine::fromItem({}, picking.currency, catalogue().at(0), 0, 0));
        return m_screen->lines().constFirst();
    }

    void cartRowPickingLocationIsSetAndClearedFromItsList()
    {
        const CartLinePtr line = openPickingSale();
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"cartLinePickingLocation0"_s));
        QVERIFY(harness.find(u"cartLinePickingLocation0"_s)->isVisible());
        QCOMPARE(harness.find(u"cartLinePickingLocation0"_s)->property("text").toString(), u"N/A"_s);

        QVERIFY(harness.click(u"cartLinePickingLocation0"_s));
        QTRY_VERIFY(harness.find(u"pickingLocation1"_s));
        QVERIFY(harness.click(u"pickingLocation1"_s));
        QTRY_VERIFY(line->pickingLocation());
        QTRY_VERIFY(harness.find(u"cartLinePickingLocation0"_s)->property("text").toString() != u"N/A"_s);
        // The line's own location chosen again leaves it without one.
        QVERIFY(harness.click(u"pickingLocation1"_s));
        QTRY_VERIFY(!line->pickingLocation());
        QVERIFY(harness.click(u"itemDialogClose"_s));
        QTRY_VERIFY(!harness.findObject(u"pickingLocationsDialog"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aPickSlipRowChoosesItsLinesLocation_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1280, 800);
        QTest::newRow("portrait") << QSize(400, 800);
    }

    void aPickSlipRowChoosesItsLinesLocation()
    {
        QFETCH(QSize, size);
        const CartLinePtr line = openPickingSale();
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness, size);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QString button = u"previewPickSlipButton"_s;
        if (size.width() < size.height()) {
            // In portrait the preview is an entry of the fanning button.
            QTRY_VERIFY(harness.find(u"expandableFabOpen"_s));
            harness.find(u"expandableFabOpen"_s)->forceActiveFocus();
            QTest::keyClick(&harness.window(), Qt::Key_Return);
            button = u"floatingAction_preview_pick_slip"_s;
        }
        QTRY_VERIFY(harness.find(button) && harness.find(button)->isVisible() && harness.find(button)->isEnabled());
        harness.find(button)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(u"pickSlipRow_0"_s));
        QCOMPARE(harness.find(u"pickSlipRow_0"_s)->property("location").toString(), u"N/A"_s);

        // Enter on the row opens the item's locations; the one chosen is the line's and shows in the slip.
        harness.find(u"pickSlipRow_0"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(u"pickingLocation1"_s));
        harness.find(u"pickingLocation1"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(line->pickingLocation());
        QTRY_COMPARE(harness.find(u"pickSlipRow_0"_s)->property("location").toString(), line->pickingLocation()->title);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void unitCountsBecomeTheLineQuantityOnlyWhenSaved()
    {
        const CartLinePtr line = [&] {
            waitForTask(m_screen->controller->addItemToCart({boxedItem(), std::nullopt}));
            return m_screen->lines().constLast();
        }();
        line->markNotNew();
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"cartLine0"_s));
        QVERIFY(harness.click(u"cartLine0"_s));
        QTRY_VERIFY(harness.find(u"editorUnitCounts"_s));
        QVERIFY(harness.click(u"editorUnitCounts"_s));
        QTRY_VERIFY(harness.find(u"lineUnitCount1"_s));

        // The largest unit first; a count that is not whole refuses the save until corrected.
        QVERIFY(harness.typeText(u"lineUnitCount0"_s, u"1.5"_s));
        QVERIFY(!harness.find(u"lineUnitsSave"_s)->isEnabled());
        QVERIFY(harness.typeText(u"lineUnitCount0"_s, u"2"_s));
        QVERIFY(harness.typeText(u"lineUnitCount1"_s, u"3"_s));
        QVERIFY(harness.find(u"lineUnitsSave"_s)->isEnabled());
        QVERIFY(harness.click(u"lineUnitsSave"_s));
        QTRY_VERIFY(!harness.findObject(u"lineUnitsDialog"_s));
        QTRY_COMPARE(harness.find(u"editorQuantity"_s)->property("text").toString(), u"23.0"_s);
        QCOMPARE(line->enteredQuantity(), 1.0);

        QVERIFY(harness.click(u"editorSave"_s));
        QTRY_COMPARE(line->enteredQuantity(), 23.0);
        QCOMPARE(line->selectedUOM(), u"Unit"_s);
        QCOMPARE(line->values().lineUOMsWithQty, (QMap<QString, int>{{u"Box"_s, 2}, {u"Unit"_s, 3}}));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void serialTypedInTheEditorIsCheckedBeforeTheLineTakesIt()
    {
        POSItem tracked = catalogueItem(u"ITEM-S"_s, u"Glucometer"_s);
        tracked.isSerialRequired = true;
        m_screen.emplace(m_site);
        m_screen->open(catalogue() << tracked);
        auto store = waitForTask(m_screen->controller->dbController().getPOSItemRepository());
        waitForTask(store.saveSerials({{u"SN-1"_s, u"ITEM-S"_s, std::nullopt, u"Active"_s}}));
        POSCart &cart = m_screen->controller->currentTransaction().cart;
        cart.addLine(CartLine::fromItem({}, salesProfile().currency, tracked, 0, 0));
        const CartLinePtr line = m_screen->lines().constFirst();
        line->markNotNew();
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"cartLine0"_s));
        QVERIFY(harness.click(u"cartLine0"_s));
        QTRY_VERIFY(harness.find(u"editorSerial"_s));
        QVERIFY(harness.find(u"editorSerial"_s)->isVisible());
        // A serial line's quantity and unit stay as they are.
        QVERIFY(!harness.find(u"editorIncrease"_s)->isEnabled());
        QVERIFY(!harness.find(u"editorUnitCounts"_s)->isEnabled());

        QVERIFY(harness.typeText(u"editorSerial"_s, u"SN-404"_s));
        QVERIFY(harness.click(u"editorSave"_s));
        QTest::qWait(200); // time for the editor to close, were the unknown serial taken
        QVERIFY(harness.find(u"cartLineEditor"_s));
        QVERIFY(!line->values().serialNumber);
        QVERIFY(harness.typeText(u"editorSerial"_s, u"SN-1"_s));
        QVERIFY(harness.click(u"editorSave"_s));
        QTRY_COMPARE(line->values().serialNumber, std::optional(u"SN-1"_s));
        QTRY_VERIFY(!harness.find(u"cartLineEditor"_s));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void enumTexts_data()
    {
        using namespace ExpandableFabEnums;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("size") << PosEnums::enumText(ExpandableFabSize::small) << u"ExpandableFabSize.small"_s;
        QTest::newRow("type") << PosEnums::enumText(ExpandableFabType::up) << u"ExpandableFabType.up"_s;
        QTest::newRow("position") << PosEnums::enumText(ExpandableFabPos::right) << u"ExpandableFabPos.right"_s;
        QTest::newRow("animation") << PosEnums::enumText(ExpandableFabAnimation::none) << u"ExpandableFabAnimation.none"_s;
        QTest::newRow("text filter") << PosEnums::enumText(FilterType::Text) << u"FilterType.Text"_s;
        QTest::newRow("date filter") << PosEnums::enumText(FilterType::Date) << u"FilterType.Date"_s;
        QTest::newRow("item list") << PosEnums::enumText(ItemListMode::limited) << u"ItemListMode.limited"_s;
    }

    void enumTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void itemDetailsOpenFromTheCardByKeyboard_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << u"en"_s << QSize(1280, 800);
        QTest::newRow("landscape, Arabic") << u"ar"_s << QSize(1280, 800);
        QTest::newRow("portrait") << u"en"_s << QSize(400, 800);
        QTest::newRow("portrait, Arabic") << u"ar"_s << QSize(400, 800);
    }

    void itemDetailsOpenFromTheCardByKeyboard()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        const bool landscape = size.width() > size.height();
        const bool arabic = language == u"ar"_s;
        m_environment.localizations().updateLanguageAndReloadApp(language);
        m_screen.emplace(m_site);
        m_screen->open({medicine(), catalogueItem(u"ITEM-2"_s, u"Adol"_s)});
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness, size);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QQuickWindow &window = harness.window();
        QTRY_VERIFY(harness.find(u"itemCard0"_s));
        harness.find(u"itemSearchField"_s)->forceActiveFocus();
        QVERIFY(tabTo(window, u"itemDetails0"_s));
        QTest::keyClick(&window, Qt::Key_Return);
        const auto value = [&harness](const QString &name) { return harness.find(name)->property("value").toString(); };

        if (landscape) {
            // The side pane: the header, the action card and every titled card.
            QTRY_VERIFY(harness.find(u"itemDetails"_s) && harness.find(u"itemDetails"_s)->isVisible());
            QQuickItem *pane = harness.find(u"itemDetails"_s);
            QCOMPARE(harness.find(u"itemDetailsTitle"_s)->property("text").toString(), u"Paracetamol 500"_s);
            QVERIFY(harness.find(u"itemDetailsImage"_s)->isVisible());
            QCOMPARE(harness.find(u"itemDetailsArabicName"_s)->property("text").toString(), u"باراسيتامول"_s);
            for (const QString &section : {u"itemInfoGroup"_s, u"itemPriceGroup"_s, u"itemCategoryGroup"_s,
                                           u"itemDetailsAlternatives"_s, u"itemDetailsLossOfSales"_s,
                                           u"itemDetailsDescription"_s, u"itemDetailsPickingLocations"_s}) {
                QVERIFY2(harness.find(section) && harness.find(section)->isVisible(), qPrintable(section));
            }
            QCOMPARE(value(u"itemDetailsCode"_s), u"ITEM-1"_s);
            QCOMPARE(value(u"itemDetailsBrand"_s), localized(u"na"_s));
            QCOMPARE(value(u"itemDetailsSellingPrice"_s), m_screen->controller->itemService().selectedItem.value()->item.displayPrice());
            // The classification rows hold only what the medicine has.
            QVERIFY(harness.find(u"itemDrugRow2"_s));
            QVERIFY(!harness.find(u"itemDrugRow3"_s));
            QCOMPARE(harness.find(u"itemCodingRow2"_s)->isVisible(), true);
            // The close icon stands at the end of the top edge.
            QCOMPARE(sceneX(harness.find(u"itemDetailsClose"_s)) < sceneX(harness.find(u"itemDetailsTitle"_s)), arabic);
            QVERIFY2(unnamedControls(pane).isEmpty(), qPrintable(unnamedControls(pane).join(u", "_s)));

            // The pharmaceutical page: only the values the medicine has, then its description.
            QVERIFY(tabTo(window, u"itemDetailsDescription"_s));
            QTest::keyClick(&window, Qt::Key_Return);
            QTRY_VERIFY(harness.find(u"pharmacyDescription"_s) && harness.find(u"pharmacyDescription"_s)->hasActiveFocus());
            QVERIFY(harness.find(u"pharmacyField2"_s));
            QVERIFY(!harness.find(u"pharmacyField3"_s));
            QVERIFY(harness.find(u"pharmacyDescription"_s)->property("text").toString().contains(u"tablet a day"_s));
            QTest::keyClick(&window, Qt::Key_Escape);
            QTRY_VERIFY(!harness.findObject(u"pharmacyDetailsDialog"_s));
            // Turned to portrait, the opened item moves to the sheet; back, to the side pane.
            window.resize(400, 800);
            screen->setSize(window.size());
            QTRY_COMPARE(harness.findObject(u"itemDetailsSheet"_s)->property("position").toReal(), 1.0);
            window.resize(size);
            screen->setSize(size);
            QTRY_VERIFY(harness.find(u"itemDetails"_s) && harness.find(u"itemDetails"_s)->isVisible());
            QTRY_VERIFY(!harness.findObject(u"itemDetailsSheet"_s));
        } else {
            // A sheet over the catalogue, which stays.
            QTRY_VERIFY(harness.findObject(u"itemDetailsSheet"_s));
            QTRY_COMPARE(harness.findObject(u"itemDetailsSheet"_s)->property("position").toReal(), 1.0);
            QVERIFY(harness.find(u"itemSearchField"_s)->isVisible());
            QVERIFY(harness.find(u"itemDetailsImage"_s)->isVisible());
            QCOMPARE(value(u"itemDetailsName"_s), u"Paracetamol 500"_s);
            QCOMPARE(value(u"itemDetailsCode"_s), u"ITEM-1"_s);
            QCOMPARE(value(u"itemDetailsGroup"_s), u"Drugs"_s);
            QCOMPARE(value(u"itemDetailsBrand"_s), localized(u"na"_s));
            QCOMPARE(value(u"itemDetailsCoding0"_s), u"GP-A"_s);
            QCOMPARE(value(u"itemDetailsCoding1"_s), localized(u"na"_s));
            QCOMPARE(value(u"itemDetailsCoding5"_s), u"12.5"_s);
            QVERIFY(harness.find(u"itemDetailsLossOfSales"_s)->isVisible());
            // The swap button stands at the end of the name's row.
            QQuickItem *name = harness.find(u"itemDetailsName"_s);
            QCOMPARE(sceneX(harness.find(u"itemDetailsAlternatives"_s)) < sceneX(name) + name->width() / 2, arabic);
            QQuickItem *sheet = harness.find(u"itemDetailsSheetList"_s)->parentItem();
            QVERIFY2(unnamedControls(sheet).isEmpty(), qPrintable(unnamedControls(sheet).join(u", "_s)));

            // Escape closes the sheet and the item; the details open again.
            QTest::keyClick(&window, Qt::Key_Escape);
            QTRY_VERIFY(!m_screen->controller->itemService().selectedItem.value());
            QTRY_VERIFY(!harness.findObject(u"itemDetailsSheet"_s)->property("visible").toBool());
            harness.find(u"itemSearchField"_s)->forceActiveFocus();
            QVERIFY(tabTo(window, u"itemDetails0"_s));
            QTest::keyClick(&window, Qt::Key_Return);
            QTRY_COMPARE(harness.findObject(u"itemDetailsSheet"_s)->property("position").toReal(), 1.0);
        }

        // "Add to cart" puts the item in the cart and closes it.
        QVERIFY(tabTo(window, u"itemDetailsAdd"_s));
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(m_screen->lineIds(), QStringList{u"ITEM-1 x1"_s});
        QTRY_VERIFY(!m_screen->controller->itemService().selectedItem.value());
        QTRY_VERIFY(harness.find(u"itemList"_s)->isVisible());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void catalogueIsOneTabStopWalkedByArrows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("forward");
        QTest::newRow("left to right") << u"en"_s << int(Qt::Key_Right);
        QTest::newRow("Arabic") << u"ar"_s << int(Qt::Key_Left);
    }

    void catalogueIsOneTabStopWalkedByArrows()
    {
        QFETCH(QString, language);
        QFETCH(int, forward);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        m_screen.emplace(m_site);
        m_screen->open(numberedItems(45));
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QQuickWindow &window = harness.window();
        QTRY_VERIFY(harness.find(u"itemCard0"_s));
        QTRY_VERIFY(harness.find(u"itemAdvancedSearch"_s)->isEnabled());
        auto *list = harness.find(u"itemList"_s)->property("model").value<QAbstractItemModel *>();
        QVERIFY(list);
        QTRY_COMPARE(list->rowCount(), 20);

        // From the search field: the search row, the view controls, then the grid as one stop (its
        // current card and that card's actions), then out of the catalogue.
        harness.find(u"itemSearchField"_s)->forceActiveFocus();
        QStringList stops;
        for (int press = 0; press < 13; ++press) {
            QTest::keyClick(&window, Qt::Key_Tab);
            stops << focusedName(window);
        }
        QCOMPARE(stops.mid(0, 12),
                 (QStringList{u"itemSearchEnd"_s, u"itemAdvancedSearch"_s, u"clearFilterButton"_s, u"itemVariants"_s,
                              u"itemAutoAdd"_s, u"itemTableView"_s, u"itemGridView"_s, u"itemCard0"_s,
                              u"itemAlternatives0"_s, u"itemStock0"_s, u"itemDetails0"_s, u"itemOffers0"_s}));
        QVERIFY2(!harness.find(u"itemList"_s)->isAncestorOf(window.activeFocusItem()), qPrintable(stops.constLast()));
        QTest::qWait(200); // time for a page, were one wrongly read
        QCOMPARE(list->rowCount(), 20);

        // Arrows move between the cards (mirrored in Arabic); the card reached is the grid's stop.
        harness.find(u"itemCard0"_s)->forceActiveFocus();
        QTest::keyClick(&window, Qt::Key(forward));
        QCOMPARE(focusedName(window), u"itemCard1"_s);
        QTest::keyClick(&window, Qt::Key_Down);
        QCOMPARE(focusedName(window), u"itemCard3"_s);
        QTest::keyClick(&window, Qt::Key_Backtab);
        QCOMPARE(focusedName(window), u"itemGridView"_s);
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(focusedName(window), u"itemCard3"_s);
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(focusedName(window), u"itemAlternatives3"_s);

        // Enter adds the card's item; walking down the grid loads the next page.
        harness.find(u"itemCard3"_s)->forceActiveFocus();
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(m_screen->lineIds(), QStringList{u"ITEM-03 x1"_s});
        for (int row = 0; row < 8; ++row) {
            QTest::keyClick(&window, Qt::Key_Down);
        }
        QCOMPARE(focusedName(window), u"itemCard19"_s);
        QTRY_COMPARE(list->rowCount(), 40);
        QTest::keyClick(&window, Qt::Key_Down);
        QCOMPARE(focusedName(window), u"itemCard21"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void searchFieldKeepsItsRoom_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 x 800") << u"en"_s << QSize(1280, 800);
        QTest::newRow("1280 x 800, Arabic") << u"ar"_s << QSize(1280, 800);
        QTest::newRow("400 x 800") << u"en"_s << QSize(400, 800);
    }

    void searchFieldKeepsItsRoom()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness, size);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemCard0"_s));
        QQuickItem *field = harness.find(u"itemSearchField"_s);
        QVERIFY2(field->width() >= 120, qPrintable(QString::number(field->width())));
        // Every control of the search row and of the view controls lies inside the catalogue.
        QQuickItem *catalogue = harness.find(u"itemList"_s);
        for (const QString &row : {u"itemSearchRow"_s, u"itemViewControls"_s}) {
            const auto children = harness.find(row)->childItems();
            for (QQuickItem *control : children) {
                if (!control->isVisible()) {
                    continue;
                }
                const QRectF box = control->mapRectToItem(catalogue, QRectF(0, 0, control->width(), control->height()));
                QVERIFY2(box.left() >= -0.5 && box.right() <= catalogue->width() + 0.5 && box.width() > 0,
                         qPrintable(row + u": "_s + control->objectName()));
            }
        }
        // The field takes a search.
        QVERIFY(harness.typeText(u"itemSearchField"_s, u"Adol"_s));
        QTRY_VERIFY(harness.find(u"itemCard0"_s) && !harness.find(u"itemCard1"_s));
        QCOMPARE(harness.find(u"itemCard0"_s)->property("itemId").toString(), u"ITEM-2"_s);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void advancedSearchNarrowsTheCatalogueByItsLabelledFields()
    {
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness);
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"itemAdvancedSearch"_s)->isEnabled());
        QVERIFY(harness.click(u"itemAdvancedSearch"_s));
        QTRY_VERIFY(harness.find(u"advancedSearchField_title"_s));

        // Eleven labelled fields in two columns, the name first; none for the hidden active ingredient.
        const QStringList shown{u"title"_s, u"id"_s, u"itemGroupId"_s, u"description"_s, u"brand"_s,
                                u"companyPartsMovementCode"_s, u"companyCostMarkupPercentage"_s,
                                u"companyGrossProfitCode"_s, u"warehousePartsMovementCode"_s,
                                u"warehouseGrossProfitCode"_s, u"warehouseCostMarkupPercentage"_s};
        for (const QString &key : shown) {
            QQuickItem *field = harness.find(u"advancedSearchField_"_s + key);
            QVERIFY2(field && field->isVisible(), qPrintable(key));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
            QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(key));
        }
        QVERIFY(!harness.find(u"advancedSearchField_drugActiveIngredient"_s));
        QQuickItem *name = harness.find(u"advancedSearchField_title"_s);
        QQuickItem *code = harness.find(u"advancedSearchField_id"_s);
        QVERIFY(sceneX(name) < sceneX(code));
        QCOMPARE(name->mapToScene({0, 0}).y(), code->mapToScene({0, 0}).y());

        // A field's own clear button empties it alone.
        QVERIFY(harness.typeText(u"advancedSearchField_id"_s, u"ITEM-1"_s));
        QTRY_VERIFY(harness.find(u"advancedSearchClear_id"_s));
        QVERIFY(harness.click(u"advancedSearchClear_id"_s));
        QTRY_COMPARE(code->property("text").toString(), QString());
        QVERIFY(harness.typeText(u"advancedSearchField_itemGroupId"_s, u"Drugs"_s));
        QVERIFY(harness.typeText(u"advancedSearchField_title"_s, u"ado"_s));
        QCOMPARE(harness.find(u"advancedSearchApply"_s)->property("text").toString(), u"Filter"_s);
        QVERIFY(harness.click(u"advancedSearchApply"_s));
        QTRY_VERIFY(!harness.findObject(u"itemAdvancedSearchDialog"_s));
        // All twelve keys go to the search, the hidden one empty.
        const ItemService &items = m_screen->controller->itemService();
        QCOMPARE(items.searchMode, u"Advanced"_s);
        QCOMPARE(items.filters.size(), 12);
        for (const Filter &filter : items.filters) {
            const QString expected = filter.field == "title"_L1 ? u"ado"_s : filter.field == "itemGroupId"_L1 ? u"Drugs"_s : QString();
            QCOMPARE(filter.text, expected);
        }
        QTRY_COMPARE(harness.find(u"itemList"_s)->property("count").toInt(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void portraitCatalogueIsOneLimitedPageReachedByKeys_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("forward");
        QTest::newRow("left to right") << u"en"_s << int(Qt::Key_Right);
        QTest::newRow("Arabic") << u"ar"_s << int(Qt::Key_Left);
    }

    void portraitCatalogueIsOneLimitedPageReachedByKeys()
    {
        QFETCH(QString, language);
        QFETCH(int, forward);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        m_screen.emplace(m_site);
        m_screen->open(numberedItems(30));
        // A search without hits: the limited list is handed to the catalogue empty.
        m_screen->controller->searchText.setValue(u"NO-SUCH-ITEM"_s);
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness, {400, 800});
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QQuickWindow &window = harness.window();
        QTRY_VERIFY(m_screen->controller->itemListMode() == ItemListMode::limited);
        QQuickItem *grid = harness.find(u"itemList"_s);
        const auto *limited = qobject_cast<ItemListController *>(grid->property("model").value<QObject *>());
        QVERIFY(limited && limited->isLimited());
        QTRY_COMPARE(limited->status(), PagedListModel::NoItemsFound);

        // The search cleared, one page of six cards; Tab reaches the grid, and the arrows walk its cards,
        // mirrored in Arabic, and never ask for more.
        QVERIFY(harness.click(u"clearFilterButton"_s));
        QTRY_COMPARE(grid->property("count").toInt(), 6);
        harness.find(u"itemSearchField"_s)->forceActiveFocus();
        QVERIFY(tabTo(window, u"itemCard0"_s, 8));
        QTest::keyClick(&window, Qt::Key(forward));
        QCOMPARE(focusedName(window), u"itemCard1"_s);
        for (int row = 0; row < 3; ++row) {
            QTest::keyClick(&window, Qt::Key_Down);
        }
        QCOMPARE(focusedName(window), u"itemCard5"_s);
        // Once the grid has scrolled the card into sight, Enter adds its item.
        QQuickItem *last = harness.find(u"itemCard5"_s);
        QTRY_VERIFY(last->y() + last->height() <= grid->property("contentY").toReal() + grid->height());
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(m_screen->lineIds(), QStringList{u"ITEM-05 x1"_s});
        QTest::qWait(200); // time for a page, were one wrongly read
        QCOMPARE(grid->property("count").toInt(), 6);

        // "see_all", reached by Tab, opens the whole catalogue on pages of its own.
        QVERIFY(tabTo(window, u"itemListSeeAll"_s));
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(harness.findObject(u"itemListFullView"_s));
        QQuickItem *fullView = qvariant_cast<QQuickItem *>(harness.findObject(u"itemListFullView"_s)->property("contentItem"));
        QVERIFY(fullView);
        QTRY_VERIFY(itemUnder(fullView, u"itemList"_s)->property("count").toInt() >= 12);
        QVERIFY(!itemUnder(fullView, u"itemListSeeAll"_s)->isVisible());
        QVERIFY(harness.click(itemUnder(fullView, u"itemDialogClose"_s)));
        QTRY_VERIFY(!harness.findObject(u"itemListFullView"_s));
        QCOMPARE(grid->property("count").toInt(), 6);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void fanningButtonOpensItsEntriesOnlyOnceOpen()
    {
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness, {400, 800});
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"expandableFabOpen"_s));
        QVERIFY(!harness.find(u"fabItemVariants"_s)->isVisible());

        // A press while it opens is ignored; the entries take presses once it stands open.
        harness.find(u"expandableFabOpen"_s)->forceActiveFocus(Qt::TabFocusReason);
        pressAndRelease(harness.window(), Qt::Key_Return);
        // Straight after the press, before any frame, it is still opening: its entries take nothing yet, and
        // the second press falls into that time however slow the machine.
        QVERIFY(!harness.find(u"fabItemVariants"_s)->isEnabled());
        pressAndRelease(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(u"fabItemVariants"_s)->isVisible());
        QTRY_VERIFY(harness.find(u"fabItemVariants"_s)->isEnabled());
        // An empty sale cannot be held: the focus goes to the first entry that acts.
        QVERIFY(!harness.find(u"fabHeldTransactions"_s)->isEnabled());
        QTRY_VERIFY(harness.find(u"fabItemVariants"_s)->hasActiveFocus());
        // Opened from the keyboard, the focus it hands on is marked.
        QVERIFY(harness.find(u"fabItemVariants"_s)->property("visualFocus").toBool());
        QVERIFY2(unnamedControls(screen).isEmpty(), qPrintable(unnamedControls(screen).join(u", "_s)));
        // The entries stand straight above the button, the first one nearest.
        QQuickItem *first = harness.find(u"fabHeldTransactions"_s);
        QQuickItem *second = harness.find(u"fabItemVariants"_s);
        QCOMPARE(first->mapToScene({first->width(), 0}).x(), second->mapToScene({second->width(), 0}).x());
        QCOMPARE(first->y() - second->y(), 75.0);

        // Escape folds it; the entry's action runs after folding.
        pressAndRelease(harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!harness.find(u"fabItemVariants"_s)->isVisible());
        QTRY_VERIFY(harness.find(u"expandableFabOpen"_s)->property("visualFocus").toBool());
        harness.find(u"expandableFabOpen"_s)->forceActiveFocus();
        pressAndRelease(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(u"fabItemVariants"_s)->isEnabled());
        QVERIFY(harness.click(u"fabItemVariants"_s));
        QTRY_VERIFY(harness.findObject(u"itemVariantsDialog"_s));
        QTRY_VERIFY(!harness.find(u"fabItemVariants"_s)->isVisible());
        // The fold gives the focus back to the menu button before the action runs, so the dialog keeps it.
        QTRY_COMPARE(harness.findObject(u"expandableFab"_s)->property("progress").toReal(), 0.0);
        const auto *dialogContent =
            qvariant_cast<QQuickItem *>(harness.findObject(u"itemVariantsDialog"_s)->property("contentItem"));
        QVERIFY(dialogContent);
        const QQuickItem *dialogItem = dialogContent->parentItem();
        QQuickItem *focused = harness.window().activeFocusItem();
        QVERIFY(focused == dialogItem || dialogItem->isAncestorOf(focused));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void arabicMirrorsTheFanningButton()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        ViewHarness harness;
        QQuickItem *screen = loadScreen(harness, {400, 800});
        QVERIFY2(screen, qPrintable(harness.warnings().join(u"\n"_s)));
        QTRY_VERIFY(harness.find(u"expandableFabOpen"_s));
        QQuickItem *button = harness.find(u"expandableFabOpen"_s);
        QVERIFY(button->mapToScene({0, 0}).x() < 200);
        QVERIFY2(unnamedControls(screen).isEmpty(), qPrintable(unnamedControls(screen).join(u", "_s)));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

QTEST_MAIN(TestCatalogueViews)
#include "tst_catalogue_views.moc"
