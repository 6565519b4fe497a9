// Rules of the item catalogue without a store: the search-text rule, the item card, the search field's
// timing, the offer card, and the handheld scanner read from a serial device.

#include "pos_v3/scan_barcode/barcode_scanner.h"
#include "pos_v3/scan_barcode/barcode_scanner_view.h"
#include "pos_v3/components/catalogue/item_search_rules.h"
#include "pos_v3/components/catalogue/offer_card.h"
#include "pos_v3/components/catalogue/search_field_controller.h"

#include "test_environment.h"
#include "test_folder.h"
#include "test_waits.h"

#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Checks the catalogue's rules and the scanner classes by calling them directly and comparing
// return values and emitted signals with fixed expectations. The pure rules get table rows: a
// _data slot fills the columns, and the slot of the same name runs once for each row. The search
// field is driven through edits, Enter and key events, with spies recording its reports and, in
// one test, a clock the test moves itself. The serial scanner reads a named pipe in place of a
// device, and the scanner view gets a fake whose signals the test emits.
POSItem item(double quantity)
{
    POSItem item;
    // The id and the title differ in case and surrounding blanks, yet itemCard must report them as
    // equal.
    item.id = u" Panadol "_s;
    item.title = u"panadol"_s;
    item.quantity = quantity;
    return item;
}

/// Scanners of one fake device that count their starts.
class FakeScanner : public BarcodeScanner
{
public:
    void startScanning() override
    {
        if (failStart) {
            throw std::runtime_error("scanner busy");
        }
        ++starts;
    }
    void stopScanning() override { ++stops; }
    int starts = 0;
    int stops = 0;
    bool failStart = false;
};
} // namespace

class TestPosComponentRules : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    void searchTextFilters_data()
    {
        QTest::addColumn<QString>("text");
        // Two results look alike but differ: 0 means an empty filter list, -1 means no list at
        // all, so the current search is left alone.
        QTest::addColumn<int>("filters");
        QTest::newRow("empty: no filter") << QString() << 0;
        QTest::newRow("one letter: the search stays") << u"p"_s << -1;
        QTest::newRow("three letters: the search stays") << u"pan"_s << -1;
        QTest::newRow("four letters") << u"pana"_s << 7;
        // Blanks count as characters here; the rule does not trim before it measures the length.
        QTest::newRow("four blanks") << u"    "_s << 7;
    }

    void searchTextFilters()
    {
        QFETCH(QString, text);
        QFETCH(int, filters);
        const auto found = ItemSearchRules::searchTextFilters(text);
        QCOMPARE(found ? int(found->size()) : -1, filters);
        // Just a full list is indexed, since at(5) on a shorter one would be out of range; the
        // text goes into the filters unchanged, blanks included.
        if (filters == 7) {
            QCOMPARE(found->at(5), (Filter{u"barcode"_s, text}));
            QCOMPARE(found->constLast(), (Filter{u"description"_s, text}));
        }
    }

    void itemCard_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<bool>("outOfStock");
        QTest::addColumn<QString>("stockText");
        QTest::newRow("sale in stock") << 5.0 << int(TransactionType::Sales) << true << false << u"In stock: 5.0"_s;
        QTest::newRow("sale hiding, none left") << 0.0 << int(TransactionType::Sales) << true << true << u"Out of stock"_s;
        // A stock of -1 reads as out of stock too, but with hide off the outOfStock flag stays
        // false: a sale is flagged when stock is gone and hiding is on.
        QTest::newRow("sale showing, none left") << -1.0 << int(TransactionType::Sales) << false << false << u"Out of stock"_s;
        QTest::newRow("return, none left") << 0.0 << int(TransactionType::Returns) << true << false << QString();
    }

    void itemCard()
    {
        QFETCH(double, quantity);
        QFETCH(int, type);
        QFETCH(bool, hide);
        QFETCH(bool, outOfStock);
        QFETCH(QString, stockText);
        POSItem offered = item(quantity);
        // The banner needs this mark and the last argument together: the same item with false as
        // last argument shows none.
        offered.applicableForOffer = true;
        const auto card = ItemSearchRules::itemCard(offered, TransactionType(type), hide, true);
        QCOMPARE(card.outOfStock, outOfStock);
        QCOMPARE(card.stockText, stockText);
        QVERIFY(card.idEqualsTitle);
        QVERIFY(card.showOfferBanner);
        QVERIFY(!ItemSearchRules::itemCard(offered, TransactionType(type), hide, false).showOfferBanner);
    }

    void searchFieldReportsAfterPausesAndEnterTwice()
    {
        SearchFieldController field;
        // The two delays must stay well apart: the Enter has to be reported while the search pause
        // is still running, or the zero count of searches below fails.
        field.setDelays(60ms, 20ms);
        QSignalSpy search(&field, &SearchFieldController::search);
        QSignalSpy submitted(&field, &SearchFieldController::submitted);
        field.edit(u"p"_s);
        field.edit(u"pana"_s);
        QVERIFY(field.hasText());
        field.submit();
        QVERIFY(submitted.wait(500));
        QCOMPARE(submitted.constFirst().constFirst().toString(), u"pana"_s);
        QCOMPARE(search.size(), 0);
        QVERIFY(search.wait(500));
        // Two edits give one search: the second overtakes the first within the pause, so "p" is
        // not reported.
        QCOMPARE(search.size(), 1);
        QCOMPARE(search.constFirst().constFirst().toString(), u"pana"_s);

        // Emptied by hand the button still clears, and the empty text is reported after the pause.
        field.edit(QString());
        QVERIFY(field.hasText());
        QVERIFY(search.wait(500));
        QCOMPARE(search.constLast().constFirst().toString(), QString());

        QSignalSpy focusNext(&field, &SearchFieldController::focusNextRequested);
        field.edit(u"abc"_s);
        // The button empties a field with text and reports the empty text directly, without the
        // pause; nothing from here on runs the event loop.
        field.pressEndButton();
        QVERIFY(!field.hasText());
        QCOMPARE(field.text(), QString());
        QCOMPARE(search.constLast().constFirst().toString(), QString());
        field.pressEndButton();
        // Both presses ask for the next focus, the second on an empty field as well. The four
        // searches are "pana", the text emptied by hand, and one for each press; "abc" is absent.
        QCOMPARE(focusNext.size(), 2);
        QCOMPARE(search.size(), 4);
    }

    void searchFieldTellsAScannersEnterFromAHands_data()
    {
        QTest::addColumn<QString>("before");
        // ms before each change, then before the Enter: by the key presses' own times (none: changes
        // without a timed key) and by when the till handled them
        QTest::addColumn<QList<int>>("keyGaps");
        QTest::addColumn<QList<int>>("handlingGaps");
        QTest::addColumn<bool>("scanned");
        const QList<int> untimed;
        // Five gaps make four typed characters and the Enter. 60 ms before the Enter still counts
        // as a scanner when the characters came within 9 ms of each other.
        QTest::newRow("scanner") << QString() << untimed << QList<int>{0, 8, 9, 7, 60} << true;
        QTest::newRow("hand") << QString() << untimed << QList<int>{0, 140, 115, 180, 300} << false;
        QTest::newRow("fast hand, slow Enter") << QString() << untimed << QList<int>{0, 20, 20, 20, 400} << false;
        QTest::newRow("one slow key in the code") << QString() << untimed << QList<int>{0, 8, 200, 8, 8} << false;
        // The field already holds "pana", so quick keys after it do not turn the whole text into a
        // scan.
        QTest::newRow("typed on after a search") << u"pana"_s << untimed << QList<int>{900, 8, 8, 8, 8} << false;
        // The key presses' own times win over the handling times: 400 ms between two handled
        // characters does no harm when the keys were 9 ms apart.
        QTest::newRow("scanner, till stalled mid-code") << QString() << QList<int>{0, 8, 9, 7, 60}
                                                        << QList<int>{0, 8, 400, 7, 160} << true;
        QTest::newRow("scanner, till stalled before the Enter") << QString() << QList<int>{0, 8, 9, 7, 10}
                                                                << QList<int>{0, 8, 9, 7, 350} << true;
        QTest::newRow("hand, caught up with after a stall") << QString() << QList<int>{0, 140, 115, 180, 300}
                                                            << QList<int>{0, 1, 1, 1, 1} << false;
        QTest::newRow("one slow key, handled at once") << QString() << QList<int>{0, 8, 200, 8, 8}
                                                       << QList<int>{0, 1, 1, 1, 1} << false;
        // The key times jump backwards in mid-code, which must not be read as a slow key.
        QTest::newRow("key times start over") << QString() << QList<int>{0, 8, -4'000'000, 7, 9}
                                              << QList<int>{0, 8, 9, 7, 9} << true;
    }

    void searchFieldTellsAScannersEnterFromAHands()
    {
        QFETCH(QString, before);
        QFETCH(QList<int>, keyGaps);
        QFETCH(QList<int>, handlingGaps);
        QFETCH(bool, scanned);
        std::chrono::milliseconds now{1'000'000};
        // Large enough that the backward jump stays above zero: 5'000'000 + 8 - 4'000'000 =
        // 1'000'008. The negative gap wraps in the unsigned addition and still gives that sum.
        quint64 keyTime = 5'000'000;
        SearchFieldController field;
        field.setClock([&now] { return now; });
        field.setDelays(60ms, 1ms);
        QObject searchBox;
        field.watchKeys(&searchBox);
        QSignalSpy submitted(&field, &SearchFieldController::submitted);
        if (!before.isEmpty()) {
            field.edit(before);
        }
        // A key as the window delivers it: the press (with the system's time, if any), what the field
        // does with it, the release.
        const auto key = [&](qsizetype index, Qt::Key code, const std::function<void()> &handle) {
            now += std::chrono::milliseconds(handlingGaps[index]);
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
            // Rows without key times send no press, so the field sees an edit followed by a
            // release and has to judge by its clock.
            if (!keyGaps.isEmpty()) {
                keyTime += keyGaps[index];
                press.setTimestamp(keyTime);
                QCoreApplication::sendEvent(&searchBox, &press);
            }
            handle();
            QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
            QCoreApplication::sendEvent(&searchBox, &release);
        };
        QString typed = before;
        for (qsizetype index = 0; index + 1 < handlingGaps.size(); ++index) {
            typed += QChar(u'0' + int(index));
            key(index, Qt::Key(Qt::Key_0 + int(index)), [&] { field.edit(typed); });
        }
        // The last gap belongs to the Enter, which submits instead of editing, hence the loop
        // stops one short.
        key(handlingGaps.size() - 1, Qt::Key_Return, [&] { field.submit(); });
        QVERIFY(submitted.wait(500));
        QCOMPARE(submitted.constFirst().at(0).toString(), typed);
        QCOMPARE(submitted.constFirst().at(1).toBool(), scanned);
    }

    void searchFieldSharesTheScreensText()
    {
        Observable<QString> text(u"kept"_s);
        SearchFieldController field;
        QSignalSpy changed(&field, &SearchFieldController::textChanged);
        // Sharing takes over the value "kept" at once, which is the first of two changes; clearing
        // the shared text is the second.
        field.shareText(text);
        QCOMPARE(field.text(), u"kept"_s);
        text.setValue(QString());
        QCOMPARE(field.text(), QString());
        QCOMPARE(changed.size(), 2);
    }

    void offerCardLines()
    {
        Offer offer;
        offer.name = u"Summer"_s;
        QVERIFY(OfferCard::fields(offer, 10.0).isEmpty());
        offer.description = u"Two for one"_s;
        // A minimum of -1 counts as not set and gets no line.
        offer.minimumQuantity = -1;
        offer.maximumQuantity = 6;
        offer.discountPercentage = 12.5;
        offer.discountAmount = 3;
        // The unit price of 20.0 less 12.5 percent is 17.50; the discount amount of 3 has its own
        // line and is not taken off as well.
        const QList<OfferCard::Field> fields = OfferCard::fields(offer, 20.0);
        QCOMPARE(fields,
                 (QList<OfferCard::Field>{{u"offer_description"_s, u"Two for one"_s, 2},
                                          {u"maximum_quantity"_s, u"6.0"_s, 1},
                                          {u"discount_percentage"_s, u"12.5%"_s, 1},
                                          {u"unit_price_after_discount"_s, u"17.50"_s, 1},
                                          {u"discount_value"_s, u"3.0"_s, 1}}));
        // Without a unit price (the transaction's offers) the price after the discount never shows.
        QCOMPARE(OfferCard::fields(offer, std::nullopt).size(), 4);
    }

    void serialScannerReadsLinesOnlyWhileScanning()
    {
        TestFolder dir;
        const QByteArray device = QFile::encodeName(dir.filePath(u"scanner"_s));
        QCOMPARE(::mkfifo(device.constData(), 0600), 0);
        SerialBarcodeScanner scanner(dir.filePath(u"scanner"_s));
        QSignalSpy scanned(&scanner, &BarcodeScanner::scanned);
        scanner.startScanning();
        // Opening a pipe for writing with O_NONBLOCK fails while it has no reader, so this
        // succeeds because startScanning already holds the read end.
        const int writer = ::open(device.constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(writer >= 0);
        // The literal is split after \x80 because the hex escape would otherwise swallow the
        // digits that follow. The bytes hold a code ended by CR LF, an empty line, a line with a
        // stray non-ASCII byte, and a code with blanks around it.
        const QByteArray codes = "6281000000011\r\n\n62810\x80" "00\r" "  6281000000028  \n";
        QCOMPARE(::write(writer, codes.constData(), codes.size()), codes.size());
        // Three reports for these lines: empty ones are passed over, the damaged one comes as
        // nullopt, and the last is trimmed.
        QVERIFY(TestWaits::waitFor([&] { return scanned.size() == 3; }, 2000));
        QCOMPARE(scanned.at(0).at(0).value<std::optional<QString>>(), std::optional(u"6281000000011"_s));
        QCOMPARE(scanned.at(1).at(0).value<std::optional<QString>>(), std::nullopt);
        QCOMPARE(scanned.at(2).at(0).value<std::optional<QString>>(), std::optional(u"6281000000028"_s));
        scanner.stopScanning();
        ::close(writer);

        SerialBarcodeScanner missing(dir.filePath(u"none"_s));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, missing.startScanning());
    }

    void scannerViewHearsItsScannerUntilItGoes()
    {
        auto scanner = std::make_unique<FakeScanner>();
        // The view takes ownership, so this pointer is good just until the block closes.
        FakeScanner *device = scanner.get();
        QList<QString> codes;
        {
            BarcodeScannerView view(std::move(scanner));
            connect(&view, &BarcodeScannerView::scanned, this, [&codes](const QString &code) { codes << code; });
            view.press();
            QVERIFY(view.scanning());
            Q_EMIT device->scanned(u"111"_s);
            // A failed read has no code to pass on; the view drops it and codes keeps "111" alone.
            Q_EMIT device->scanned(std::nullopt);
            view.release();
            QCOMPARE(device->starts, 1);
            QCOMPARE(device->stops, 1);
            QVERIFY(!view.scanning());
            device->failStart = true;
            // Set up ahead of the press, which brings up the dialog and the logged message; an
            // expected message that does not appear fails the test.
            m_environment.closeErrorDialogsWhenShown();
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"Uncaught error: scanner busy"_s));
            view.press();
            QVERIFY(!view.scanning());
        }
        QCOMPARE(codes, QList<QString>{u"111"_s});
    }
};

QTEST_MAIN(TestPosComponentRules)
#include "tst_pos_component_rules.moc"
