// The sales transaction screen, loaded for real (offscreen, landscape), with 200 lines in the cart and a
// catalogue of 100,000 items, driven by keys as a cashier would:
//   add item     Enter on a focused item card, to the grand total shown with the new line (a different item
//                each run, none of them in the cart yet: the card is made current outside the clock)
//   "+" on line  "+" on the focused cart row, to the grand total shown with the new quantity
// Each run ends when the total's label shows the new text and the next frame has been drawn.
// Prints p50 and p99 in milliseconds over 100 runs each.

#include "sales_screen_fixture.h"
#include "test_environment.h"
#include "view_harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
constexpr int ItemCount = 100'000;
constexpr int CartLines = 200;
constexpr int Runs = 100;

QString code(int index) { return u"ITEM-%1"_s.arg(index, 6, 10, QChar(u'0')); }

void print(const char *name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&times](double share) { return times.at(std::min(times.size() - 1, size_t(share * double(times.size())))); };
    std::printf("%-22s p50 %8.2f ms   p99 %8.2f ms\n", name, at(0.5), at(0.99));
}

/// False when it did not happen within ten seconds.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10'000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment environment;
    setDatabasesPath(environment.tempPath());
    FakeSite site;
    if (!site.start()) {
        std::fprintf(stderr, "The fake site did not start\n");
        return 1;
    }
    SalesScreenFixture fixture(site);
    QList<POSItem> items;
    items.reserve(ItemCount);
    for (int index = 0; index < ItemCount; ++index) {
        POSItem item = catalogueItem(code(index), u"Product %1 tablets"_s.arg(index));
        item.priceListRate = 10 + index % 7;
        item.quantity = 1'000'000;
        items.append(item);
    }
    SalesTransactionController &controller = fixture.open(items);
    // Prices live in their own table, per price list.
    const POSProfileData &profile = controller.session().profileData();
    QList<ItemPrice> prices;
    prices.reserve(ItemCount);
    for (const POSItem &item : std::as_const(items)) {
        prices.append({.id = u"P-"_s + item.id, .itemCode = item.id, .currency = profile.currency.id,
                       .rate = *item.priceListRate, .priceList = profile.priceList});
    }
    auto store = waitForTask(controller.dbController().getPOSItemRepository());
    waitForTask(store.saveItemPrices(prices));
    POSCart &cart = controller.currentTransaction().cart;
    for (int index = 0; index < CartLines; ++index) {
        waitForTask(controller.addItemToCart(SearchItemResult{items.at(ItemCount - 1 - index), std::nullopt}));
    }
    std::printf("cart of %lld lines over a catalogue of %d items\n", static_cast<long long>(cart.lines().size()), ItemCount);

    ViewHarness harness;
    QQuickItem *screen = harness.load(QUrl(u"qrc:/qt/qml/VexaSell/Pos/SalesTransactionScreen.qml"_s),
                                      {{u"controller"_s, QVariant::fromValue<QObject *>(&controller)}});
    if (!screen) {
        std::fprintf(stderr, "The screen did not load: %s\n", qPrintable(harness.warnings().join(u'\n')));
        return 1;
    }
    harness.window().requestActivate();
    if (!waitUntil([&harness] { return harness.window().isActive() && harness.find(u"itemCard0"_s) != nullptr; })) {
        std::fprintf(stderr, "The catalogue did not show\n");
        return 1;
    }
    bool framed = false;
    QObject::connect(&harness.window(), &QQuickWindow::frameSwapped, &harness.window(), [&framed] { framed = true; });
    const auto shown = [&harness](const QString &before) {
        return [&harness, before] { return harness.find(u"grandTotal"_s)->property("text").toString() != before; };
    };
    bool failed = false;
    const auto timedKey = [&](const std::function<QString(int)> &focus, Qt::Key key) {
        std::vector<double> times;
        for (int n = 0; n < Runs; ++n) {
            const QString focused = focus(n);
            QQuickItem *target = harness.find(focused);
            if (!target) {
                std::fprintf(stderr, "%s is not shown\n", qPrintable(focused));
                failed = true;
                break;
            }
            target->forceActiveFocus();
            harness.settle(0);
            const QString before = harness.find(u"grandTotal"_s)->property("text").toString();
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(&harness.window(), key);
            const bool changed = waitUntil(shown(before));
            framed = false;
            harness.window().update();
            if (!changed || !waitUntil([&framed] { return framed; })) {
                std::fprintf(stderr, "The total was not shown anew after %s\n", qPrintable(focused));
                failed = true;
                break;
            }
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        return times.empty() ? std::vector<double>{0} : times;
    };
    print("add item (Enter)", timedKey(
                                  [&harness](int n) {
                                      // The catalogue's first items; the cart holds its last ones.
                                      harness.find(u"itemList"_s)->setProperty("currentIndex", n);
                                      harness.settle(0);
                                      return u"itemCard"_s + QString::number(n);
                                  },
                                  Qt::Key_Return));
    print("\"+\" on a cart line", timedKey([](int) { return u"cartLine0"_s; }, Qt::Key_Plus));
    std::printf("cart now %lld lines\n", static_cast<long long>(cart.lines().size()));
    return failed ? 1 : 0;
}
