// The cashier's catalogue on 100,000 items (two barcodes each, in one item group, with the store's
// lookup indexes), driven through the item list of a real sales controller, offline:
//   search   from the reported search text (the field's 500 ms pause is not counted) to the first
//            page of results in the list, for a title word and for an item code; then the same title
//            search as a plain scan of every item ("_", LIKE's one-character wildcard, in place of the
//            blank: the same items, but a text the trigram index leaves to the plain statement)
//   barcode  from a scanned code to its line in a cart of 50 lines (the look-up, the customer check, the
//            new line); the cart goes back to its 50 lines between scans, outside the clock
// Prints p50 and p99 in milliseconds over 100 runs each.

#include "pos_v3/components/catalogue/item_list_controller.h"
#include "sales_screen_fixture.h"
#include "smoke.h"
#include "test_environment.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
/// The catalogue, the runs of each operation, and the cart's lines before each scan.
struct Size {
    int items = 100'000;
    int runs = 100;
    int cartLines = 50;
};

QString code(int index) { return u"ITEM-%1"_s.arg(index, 6, 10, QChar(u'0')); }

void print(const char *name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&times](double share) { return times.at(std::min(times.size() - 1, size_t(share * double(times.size())))); };
    std::printf("%-22s p50 %8.2f ms   p99 %8.2f ms\n", name, at(0.5), at(0.99));
}

std::vector<double> timed(int runs, const std::function<void(int)> &run)
{
    std::vector<double> times;
    for (int n = 0; n < runs; ++n) {
        QElapsedTimer timer;
        timer.start();
        run(n);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
} // namespace

int main(int argc, char **argv)
{
    const Size size = smokeRun(argc, argv) ? Size{.items = 300, .runs = 3, .cartLines = 5} : Size{};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment environment;
    setDatabasesPath(environment.tempPath());
    FakeSite site;
    if (!site.start()) {
        std::fprintf(stderr, "The fake site did not start\n");
        return 1;
    }
    SalesScreenFixture screen(site);
    QList<POSItem> items;
    items.reserve(size.items);
    for (int index = 0; index < size.items; ++index) {
        POSItem item = catalogueItem(code(index), u"Product %1 tablets"_s.arg(index));
        item.barcodes = {u"62%1"_s.arg(index, 10, 10, QChar(u'0')), u"63%1"_s.arg(index, 10, 10, QChar(u'0'))};
        items.append(item);
    }
    QElapsedTimer filling;
    filling.start();
    SalesTransactionController &controller = screen.open(items);
    std::printf("catalogue of %d items stored in %.1f s\n", size.items, double(filling.elapsed()) / 1000);

    Observable<QMap<QString, QString>> filters;
    auto list = ItemListController::forSales(controller, filters, false, true);
    const auto settled = [&list] {
        const auto status = list->status();
        return status == PagedListModel::Ongoing || status == PagedListModel::Completed
            || status == PagedListModel::NoItemsFound || status == PagedListModel::FirstPageError;
    };
    list->loadFirstPage();
    waitUntil(settled);

    const auto search = [&](const QString &text) {
        list->applySearchText(text);
        waitUntil(settled);
        if (list->rowCount() == 0) {
            std::fprintf(stderr, "no result for %s\n", qPrintable(text));
        }
    };
    print("search, title word", timed(size.runs, [&](int n) { search(u"Product %1"_s.arg(n * 997 % size.items)); }));
    print("search, item code", timed(size.runs, [&](int n) { search(code(n * 991 % size.items)); }));
    print("search, plain scan", timed(size.runs, [&](int n) { search(u"Product_%1"_s.arg(n * 997 % size.items)); }));

    POSCart &cart = controller.currentTransaction().cart;
    const auto barcodeOf = [](int index) { return u"62%1"_s.arg(index, 10, 10, QChar(u'0')); };
    // The cart's lines are the catalogue's last items; the scanned ones are spread over the rest.
    for (int line = 0; line < size.cartLines; ++line) {
        list->scan(barcodeOf(size.items - 1 - line));
        waitUntil([&cart, line] { return cart.lines().size() == line + 1; });
    }
    const QList<CartLinePtr> filled = cart.lines();
    std::vector<double> scans;
    for (int n = 0; n < size.runs; ++n) {
        cart.replaceLines(filled);
        QElapsedTimer timer;
        timer.start();
        list->scan(barcodeOf(n * 983 % (size.items - size.cartLines)));
        waitUntil([&cart, &size] { return cart.lines().size() == size.cartLines + 1; });
        scans.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    print("barcode to cart line", scans);
    return 0;
}
