// The sales transaction screen, loaded for real (offscreen, landscape), with 200 lines in the cart and a
// catalogue of 100,000 items, driven by keys as a cashier would:
//   add item     Enter on a focused item card, to the grand total shown with the new line (a different item
//                each run, none of them in the cart yet: the card is made current outside the clock)
//   "+" on line  "+" on the focused cart row, to the grand total shown with the new quantity
// Each run ends when the grand total shows the new amount and the next frame has been drawn. The baseline
// is a bare Qt Quick Controls screen of the same size driven by the same keys: a grid of as many item
// cards, a list of as many cart rows in a list model and a grand total summed in JavaScript. The controls
// of both are found as assistive technology finds them, by their accessible role and name.
// Prints p50 and p99 in milliseconds over 100 runs each, and the screen's p50 over the baseline's.
//
// Usage: sales_screen_keys [--smoke]

#include "app/core/app_localizations.h"
#include "sales_screen_fixture.h"
#include "smoke.h"
#include "test_environment.h"
#include "view_harness.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
/// The catalogue's first items are added in the runs; the cart holds its last ones.
struct Size {
    int items = 100'000;
    int cartLines = 200;
    int runs = 100;
};

/// The baseline: the same controls, names and keys with nothing behind them but a list model.
constexpr auto BareScreen = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
    id: root

    required property int itemCount
    required property int cartLines
    required property string itemsName
    required property string cartName
    required property string grandTotalName
    property real total: 0

    function title(index) { return "Product " + index + " tablets" }
    function rate(index) { return 10 + index % 7 }
    function add(index) {
        cart.append({ item: index, quantity: 1 });
        root.total += root.rate(index);
    }

    ListModel { id: cart }
    Component.onCompleted: {
        for (let line = 0; line < root.cartLines; ++line)
            root.add(root.itemCount - 1 - line);
    }

    GridView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        cellWidth: width / 2
        cellHeight: 120
        model: root.itemCount
        Accessible.role: Accessible.List
        Accessible.name: root.itemsName

        delegate: ItemDelegate {
            required property int index

            width: GridView.view.cellWidth - 6
            height: GridView.view.cellHeight - 6
            text: root.title(index) + " " + root.rate(index).toFixed(2)
            Accessible.role: Accessible.ListItem
            Accessible.name: text
            Keys.onReturnPressed: root.add(index)
        }
    }
    ColumnLayout {
        Layout.fillHeight: true
        Layout.preferredWidth: root.width * 0.4

        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: cart
            Accessible.role: Accessible.List
            Accessible.name: root.cartName

            delegate: ItemDelegate {
                required property int index
                required property int item
                required property int quantity

                width: ListView.view.width
                text: root.title(item) + " " + quantity + " " + (quantity * root.rate(item)).toFixed(2)
                Accessible.role: Accessible.ListItem
                Accessible.name: text
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Plus) {
                        cart.setProperty(index, "quantity", quantity + 1);
                        root.total += root.rate(item);
                        event.accepted = true;
                    }
                }
            }
        }
        Label {
            text: root.grandTotalName + " " + root.total.toFixed(2)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
)";

/// GridView.Contain of the item views' positioning modes.
constexpr int ContainMode = 4;

QString code(int index) { return u"ITEM-%1"_s.arg(index, 6, 10, QChar(u'0')); }
QString title(int index) { return u"Product %1 tablets"_s.arg(index); }

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

/// The first shown item inside `within` with this accessible role whose accessible name starts with `name`.
QQuickItem *findAccessible(QQuickItem *within, QAccessible::Role role, const QString &name)
{
    QList<QQuickItem *> items{within};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (!item->isVisible()) {
            continue;
        }
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        if (item != within && accessible && accessible->role() == role
            && accessible->text(QAccessible::Name).startsWith(name)) {
            return item;
        }
        items.append(item->childItems());
    }
    return nullptr;
}

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

Percentiles percentiles(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))]};
}

void print(const char *what, const std::vector<double> &screen, const std::vector<double> &bare)
{
    const Percentiles ours = percentiles(screen);
    const Percentiles theirs = percentiles(bare);
    std::printf("%-20s screen p50 %7.2f ms  p99 %7.2f ms | bare p50 %7.2f ms  p99 %7.2f ms | screen/bare %.2fx\n",
                what, ours.p50, ours.p99, theirs.p50, theirs.p99, ours.p50 / theirs.p50);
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

struct KeyTimes {
    std::vector<double> addItem;
    std::vector<double> increase;
};

/// Both keys, run after run, on a screen loaded in the harness; nothing when a control is not shown or the
/// grand total does not follow a key.
std::optional<KeyTimes> timeKeys(ViewHarness &harness, QQuickItem *screen, const Size &size)
{
    const AppLocalizations &text = *AppLocalizations::instance();
    harness.window().requestActivate();
    QQuickItem *catalogue = nullptr;
    QQuickItem *cart = nullptr;
    QQuickItem *grandTotal = nullptr;
    if (!waitUntil([&] {
            catalogue = findAccessible(screen, QAccessible::List, text.translate(u"items"_s));
            cart = findAccessible(screen, QAccessible::List, text.translate(u"cart"_s));
            grandTotal = findAccessible(screen, QAccessible::StaticText, text.translate(u"grand_total"_s) + u' ');
            return harness.window().isActive() && catalogue && cart && grandTotal
                && findAccessible(catalogue, QAccessible::ListItem, title(0) + u' ');
        })) {
        std::fprintf(stderr, "The catalogue, the cart or the grand total is not shown\n");
        return std::nullopt;
    }
    bool framed = false;
    QObject::connect(&harness.window(), &QQuickWindow::frameSwapped, &harness.window(), [&framed] { framed = true; });
    // Each run focuses the control the key goes to, found in its list by the item's title.
    const auto timedKey = [&](const std::function<QQuickItem *(int)> &focus, Qt::Key key) {
        std::vector<double> times;
        for (int n = 0; n < size.runs; ++n) {
            QQuickItem *target = focus(n);
            if (!target) {
                std::fprintf(stderr, "The control of run %d is not shown\n", n);
                return std::vector<double>{};
            }
            target->forceActiveFocus();
            harness.settle(0);
            const QString before = accessibleName(grandTotal);
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(&harness.window(), key);
            const bool changed = waitUntil([&] { return accessibleName(grandTotal) != before; });
            framed = false;
            harness.window().update();
            if (!changed || !waitUntil([&framed] { return framed; })) {
                std::fprintf(stderr, "The grand total was not shown anew after the key of run %d\n", n);
                return std::vector<double>{};
            }
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        return times;
    };
    KeyTimes times;
    times.addItem = timedKey(
        [&](int n) {
            // The catalogue's first items, none of them in the cart yet, each made current and brought into
            // sight as the arrow keys do: Enter adds only a card the cashier sees.
            catalogue->setProperty("currentIndex", n);
            QMetaObject::invokeMethod(catalogue, "positionViewAtIndex", Q_ARG(int, n), Q_ARG(int, ContainMode));
            harness.settle(0);
            return findAccessible(catalogue, QAccessible::ListItem, title(n) + u' ');
        },
        Qt::Key_Return);
    if (times.addItem.empty()) {
        return std::nullopt;
    }
    times.increase = timedKey(
        [&](int) { return findAccessible(cart, QAccessible::ListItem, title(size.items - 1) + u' '); }, Qt::Key_Plus);
    if (times.increase.empty()) {
        return std::nullopt;
    }
    return times;
}
} // namespace

int main(int argc, char **argv)
{
    const Size size = smokeRun(argc, argv) ? Size{.items = 300, .cartLines = 20, .runs = 3} : Size{};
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
    items.reserve(size.items);
    for (int index = 0; index < size.items; ++index) {
        POSItem item = catalogueItem(code(index), title(index));
        item.priceListRate = 10 + index % 7;
        item.quantity = 1'000'000;
        items.append(item);
    }
    SalesTransactionController &controller = fixture.open(items);
    // Prices live in their own table, per price list.
    const POSProfileData &profile = controller.session().profileData();
    QList<ItemPrice> prices;
    prices.reserve(size.items);
    for (const POSItem &item : std::as_const(items)) {
        prices.append({.id = u"P-"_s + item.id, .itemCode = item.id, .currency = profile.currency.id,
                       .rate = *item.priceListRate, .priceList = profile.priceList});
    }
    auto store = waitForTask(controller.dbController().getPOSItemRepository());
    waitForTask(store.saveItemPrices(prices));
    POSCart &cart = controller.currentTransaction().cart;
    for (int index = 0; index < size.cartLines; ++index) {
        waitForTask(controller.addItemToCart(SearchItemResult{items.at(size.items - 1 - index), std::nullopt}));
    }
    std::printf("cart of %lld lines over a catalogue of %d items, %d runs of each key\n",
                static_cast<long long>(cart.lines().size()), size.items, size.runs);

    std::optional<KeyTimes> screenTimes;
    {
        ViewHarness harness;
        QQuickItem *screen = harness.load(QUrl(u"qrc:/qt/qml/VexaSell/Pos/SalesTransactionScreen.qml"_s),
                                          {{u"controller"_s, QVariant::fromValue<QObject *>(&controller)}});
        if (!screen) {
            std::fprintf(stderr, "The screen did not load: %s\n", qPrintable(harness.warnings().join(u'\n')));
            return 1;
        }
        screenTimes = timeKeys(harness, screen, size);
    }
    std::optional<KeyTimes> bareTimes;
    {
        const AppLocalizations &text = *AppLocalizations::instance();
        ViewHarness harness;
        QQuickItem *screen = harness.loadData(BareScreen, {{u"itemCount"_s, size.items},
                                                           {u"cartLines"_s, size.cartLines},
                                                           {u"itemsName"_s, text.translate(u"items"_s)},
                                                           {u"cartName"_s, text.translate(u"cart"_s)},
                                                           {u"grandTotalName"_s, text.translate(u"grand_total"_s)}});
        if (!screen || !harness.warnings().isEmpty()) {
            std::fprintf(stderr, "The bare screen did not load: %s\n", qPrintable(harness.warnings().join(u'\n')));
            return 1;
        }
        bareTimes = timeKeys(harness, screen, size);
    }
    if (!screenTimes || !bareTimes) {
        return 1;
    }
    print("add item (Enter)", screenTimes->addItem, bareTimes->addItem);
    print("\"+\" on a cart line", screenTimes->increase, bareTimes->increase);
    std::printf("cart now %lld lines\n", static_cast<long long>(cart.lines().size()));
    return 0;
}
