// The item selectors as a user meets them: opened over a screen, driven by pointer and keyboard, in both
// orientations and right to left, handing the choice back to the opener.

#include "app/core/app_localizations.h"
#include "controls/generic_selector_model.h"
#include "controls/paged_list_model.h"
#include "controls/paged_selector_model.h"

#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
/// A screen that opens the selectors and keeps what comes back.
const QByteArray OpenerQml = R"qml(
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
Item {
    id: root
    property var model
    property var dialog
    property int finishedCount: 0
    property var lastResult: "none"
    Component {
        id: filters
        Item {
            property var filters
            property var dialog
            implicitHeight: 100
            Label { objectName: "filterStartsWith"; text: parent.filters[1].value }
            Button {
                objectName: "applyFilters"
                y: 40
                text: "Apply"
                Accessible.name: text
                onClicked: parent.dialog.done({ title: "Ali" })
            }
        }
    }
    function finish(result: var) {
        lastResult = result;
        finishedCount++;
    }
    function openGeneric() {
        dialog = Popups.showGenericSelector(root, model, { subtitleIsPhone: true }, () => finish(true));
    }
    function openPaged(withFilters: bool) {
        dialog = Popups.showPagedItemSelector(root, model, withFilters ? { filterScreen: filters } : {}, finish);
    }
    function openSimple(items: var, currentIndex: int) {
        dialog = Popups.showItemSelector(root, items, currentIndex, finish);
    }
})qml";

// Every call makes a new shared object. The selector tests compare references, so keep the
// returned one: a second titled(u"1"_s, ...) with the same text is another item to the model.
TitledItemRef titled(const QString &id, const QString &title)
{
    return std::make_shared<const TitledItem>(TitledItem{id, title});
}

// Sends press and release to the window, not to an item, so whatever holds the active focus gets
// them; the caller must have put the focus in place first. The settle afterwards lets the focus be
// read with a plain QCOMPARE.
void key(ViewHarness &harness, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&harness.window(), key, modifiers);
    harness.settle(20);
}

// Types into the item that has the active focus, after any text already there. toLatin1() turns a
// character outside Latin-1 into 0, so the text must stay within Latin-1.
void typeKeys(ViewHarness &harness, const QString &text)
{
    for (const QChar character : text) {
        QTest::keyClick(&harness.window(), character.toLatin1());
    }
    harness.settle();
}

// Starts from the item's own rectangle at (0, 0), because x and y are relative to the parent; the
// mapping adds the offsets of all ancestors. The item must not be null.
QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The opener's functions store what Popups returned in `dialog`, so this is null until one of them
// has run, and callers use the result without a check.
QObject *dialogOf(ViewHarness &harness)
{
    return harness.root()->property("dialog").value<QObject *>();
}

// Counts popups among the QObject descendants of the opener at any depth. The class is matched by
// name, as QQuickPopup is a private Qt class. `opened` turns true only when the enter transition
// is over, so a popup still sliding in does not count yet.
int openedPopups(ViewHarness &harness)
{
    int count = 0;
    for (QObject *object : harness.root()->findChildren<QObject *>()) {
        count += object->inherits("QQuickPopup") && object->property("opened").toBool() ? 1 : 0;
    }
    return count;
}

// A popup is no QQuickItem, so sceneRect() cannot take it and its geometry is read through
// properties. x and y are relative to the popup's parent. During a transition or a resize the
// values may still change, so wait for `opened` or compare with QTRY.
QRectF popupRect(ViewHarness &harness)
{
    QObject *dialog = dialogOf(harness);
    return {dialog->property("x").toReal(), dialog->property("y").toReal(), dialog->property("width").toReal(),
            dialog->property("height").toReal()};
}

// itemAtIndex gives null for a row whose delegate is not instantiated, for instance one scrolled
// far out of view, and a list that is not found gives null too. Callers that use the row directly
// must first bring it into view. Do not keep the pointer over a reload, which may make the rows
// anew.
QQuickItem *row(ViewHarness &harness, const QString &list, int index)
{
    QQuickItem *view = harness.find(list);
    QQuickItem *item = nullptr;
    if (view) {
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    }
    return item;
}

// The click is delivered by position, so the centre of the item must lie inside the window with
// nothing on top of it; otherwise another item takes the click without any error here.
void clickItem(ViewHarness &harness, QQuickItem *item)
{
    QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, sceneRect(item).center().toPoint());
    harness.settle();
}

// A null item and an item without an accessible interface both give an empty string, so a
// comparison with the expected name fails instead of crashing.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

/// A list of `total` customers, fetched after a short wait; `fail` fails the next fetches.
struct Customers {
    // How many rows exist in all: with 45, key 0 gives rows 0 to 19, key 20 gives 20 to 39 and key
    // 40 the last five.
    int total = 0;
    bool fail = false;
    // The keys asked for, in order of the calls, including those of fetches that then fail.
    QList<int> fetchedKeys;

    // The returned function holds a pointer to this object. The object must therefore outlive the
    // list that uses it, and moving or copying it after this call leaves the list reading the old
    // one.
    PagedListModel::Fetcher fetcher()
    {
        return [this](int key) -> QCoro::Task<QVariantList> {
            fetchedKeys.append(key);
            // Both values are copied before the wait, so a test that changes them during a fetch
            // affects only the next one. After the wait only locals are used, not the members.
            const bool failing = fail;
            const int count = total;
            // Makes the answer arrive through the event loop, as a real query would: the loading
            // state can be seen, and tests have to wait for rows with QTRY.
            co_await QCoro::sleepFor(5ms);
            if (failing) {
                throw std::runtime_error("database is locked");
            }
            QVariantList rows;
            // A key at or past the end leaves the loop without a turn and returns an empty page,
            // which is not an error.
            for (int row = key; row < std::min(count, key + 20); ++row) {
                rows.append(QVariantMap{{u"id"_s, row}, {u"name"_s, u"Customer %1"_s.arg(row)}, {u"phone"_s, u"+9665000000%1"_s.arg(row)}});
            }
            co_return rows;
        };
    }
};

// The filterUpdate function keeps a reference to `queries`, so the list must outlive every model
// made with these options.
PagedSelectorModel::Options customerOptions(QList<std::pair<QString, QVariantMap>> &queries)
{
    PagedSelectorModel::Options options;
    options.title = [](const QVariant &item) { return item.toMap().value(u"name"_s).toString(); };
    options.subtitle = [](const QVariant &item) { return std::optional<QString>(item.toMap().value(u"phone"_s).toString()); };
    // Only the id counts, so a selection given as {id: 1}, without name or phone, still matches
    // the loaded row 1.
    options.itemEquality = [](const QVariant &a, const QVariant &b) { return a.toMap().value(u"id"_s) == b.toMap().value(u"id"_s); };
    options.filterSpecifications = {{u"id"_s, u"customerCode"_s}, {u"title"_s, u"customerName"_s}};
    // Only records the query and leaves the list alone, so the rows stay as they are while a test
    // counts what was asked.
    options.filterUpdate = [&queries](const QString &search, const QVariantMap &filters) { queries.append({search, filters}); };
    options.landscape = true;
    return options;
}
/// The paged selector over `customers`, opened over the opener screen in its window.
struct OpenedPagedSelector {
    // The initialisers run in the order of the members below. `given` is moved into its final
    // place before fetcher() takes a pointer to it, and `queries` exists before customerOptions()
    // binds to it.
    OpenedPagedSelector(Customers given, bool withFilters, QVariantList selection = {})
        : customers(std::move(given))
        , list(customers.fetcher())
        , model(&list, customerOptions(queries), std::move(selection))
    {
        // The outcome is kept for the test to check, because a QVERIFY in here would only return
        // from the constructor and let the test run on.
        loaded = harness.loadData(OpenerQml, {{u"model"_s, QVariant::fromValue(&model)}}) != nullptr;
        if (loaded) {
            QMetaObject::invokeMethod(harness.root(), "openPaged", Q_ARG(bool, withFilters));
        }
    }

    // The order of these members matters in both directions. They are destroyed from the bottom
    // up: the harness with its scene goes before the model it shows, the model before its list,
    // and the list before the customers its fetcher points to.
    Customers customers;
    PagedListModel list;
    QList<std::pair<QString, QVariantMap>> queries;
    PagedSelectorModel model;
    ViewHarness harness;
    bool loaded = false;
};
} // namespace

// The tests open a selector, wait for `opened`, act through window events, wait for the opener's
// finishedCount and end by checking the harness. Where a test makes its own model, it declares it
// before the harness, so that the scene is gone before the model is. The environment is shared by
// all tests, so a language set in one must be put back.
class TestSelectorViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    // Runs after every test and every data row, also when a check failed halfway, so the Arabic of
    // one test cannot reach the next.
    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
    }

    // One long session on a single open dialog: search, clear, shortcuts, rotation, choice. The
    // steps build on each other, as the text and the focus left by one are the starting point of
    // the next.
    void genericSelectorSearchesAndChooses()
    {
        const QList<TitledItemRef> items{titled(u"1"_s, u"Retail"_s), titled(u"2"_s, u"Wholesale"_s),
                                         titled(u"3"_s, u"ABC Group"_s), titled(u"4"_s, u"Staff"_s)};
        // The subtitle is made from the id: Wholesale has id 2, which gives "200", the second half
        // of the accessible name checked below.
        GenericSelectorModel model(true, true, [](const TitledItem &item) { return std::optional<QString>(item.id + u"00"_s); });
        // The selected item moves to the front, so the rows read Wholesale, Retail, ABC Group,
        // Staff.
        model.setItems(items, {items[1]});
        ViewHarness harness;
        QVERIFY(harness.loadData(OpenerQml, {{u"model"_s, QVariant::fromValue(&model)}}));
        QMetaObject::invokeMethod(harness.root(), "openGeneric");
        QTRY_VERIFY(dialogOf(harness)->property("opened").toBool());

        // Landscape: the POS frame, half the window by three quarters; the focus in the search box.
        QCOMPARE(popupRect(harness), QRectF(320, 100, 640, 600));
        // Waits, because the focus may arrive a little later than `opened`. The typing below
        // depends on it, as the keys go to whatever has the focus.
        QTRY_COMPARE(harness.window().activeFocusItem(), harness.find(u"genericSelectorSearch"_s));
        QQuickItem *first = row(harness, u"generic_selector_list"_s, 0);
        QCOMPARE(first->property("title").toString(), u"Wholesale"_s);
        QVERIFY(first->property("selected").toBool());
        QCOMPARE(accessibleName(first), u"Wholesale, 200"_s);

        typeKeys(harness, u"abc"_s);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(row(harness, u"generic_selector_list"_s, 0)->property("title").toString(), u"ABC Group"_s);
        // The field still holds "abc", so the search is now "abczzz", which no title contains.
        typeKeys(harness, u"zzz"_s);
        QVERIFY(harness.find(u"genericSelectorNothing"_s)->isVisible());
        QVERIFY(harness.click(u"genericSelectorSearchButton"_s)); // clears
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(harness.find(u"genericSelectorSearch"_s)->property("text").toString(), QString());
        // The click on the button leaves the field without the focus. This makes the next check
        // meaningful: the focus found there can only come from the tap.
        QVERIFY(!harness.find(u"genericSelectorSearch"_s)->hasActiveFocus());
        // A tap into the field puts the keys there, not on the selector around it.
        QVERIFY(harness.click(u"genericSelectorSearch"_s));
        QTRY_VERIFY(harness.find(u"genericSelectorSearch"_s)->hasActiveFocus());

        // Alt+Shift+S: the first row; Alt+S: the search box; a held key does nothing more.
        key(harness, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(harness.window().activeFocusItem(), row(harness, u"generic_selector_list"_s, 0));
        key(harness, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(harness.window().activeFocusItem(), harness.find(u"genericSelectorSearch"_s));
        key(harness, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier); // from the field, and nothing typed
        QCOMPARE(harness.window().activeFocusItem(), row(harness, u"generic_selector_list"_s, 0));
        QCOMPARE(harness.find(u"genericSelectorSearch"_s)->property("text").toString(), QString());
        // Row 2 is the target of neither shortcut, so a reaction to the held key would show as a
        // change of focus.
        row(harness, u"generic_selector_list"_s, 2)->forceActiveFocus(Qt::TabFocusReason);
        // Built by hand because QTest::keyClick cannot mark an event as auto-repeated; that is the
        // last argument. sendEvent delivers it before it returns, so the event may live on the
        // stack and the focus can be read at once.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, QString(), true);
        QCoreApplication::sendEvent(&harness.window(), &held);
        QCOMPARE(harness.window().activeFocusItem(), row(harness, u"generic_selector_list"_s, 2));

        // Portrait while open: a sheet, the rows kept; Enter on a row chooses it.
        harness.window().resize(400, 800);
        // The resize reaches the dialog through events, so width and bottom edge are waited for.
        // The bottom is y plus height: 800 means that the sheet stands on the lower edge of the
        // window.
        QTRY_COMPARE(popupRect(harness).width(), 400.0);
        QTRY_COMPARE(popupRect(harness).bottom(), 800.0);
        // Row 2 is ABC Group, which is also items[2]: moving Wholesale from place 1 to 0 shifted
        // Retail only. The row is looked up again after the resize instead of reusing an earlier
        // pointer.
        QQuickItem *third = row(harness, u"generic_selector_list"_s, 2);
        third->forceActiveFocus(Qt::TabFocusReason);
        key(harness, Qt::Key_Return);
        QTRY_COMPARE(harness.root()->property("finishedCount").toInt(), 1);
        QCOMPARE(model.selection().size(), 1);
        QCOMPARE(model.selection().front(), items[2]);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Without a search box the dialog itself has to take the keys, so the shortcut must work with
    // no click or tap before it.
    void genericSelectorWithoutSearchTakesTheKeysAtOnce()
    {
        const QList<TitledItemRef> items{titled(u"1"_s, u"Individual"_s), titled(u"2"_s, u"Corporate"_s)};
        // The first flag leaves out the search, the second says portrait, matching the narrow
        // window below.
        GenericSelectorModel model(false, false);
        model.setItems(items, {items[0]});
        ViewHarness harness;
        harness.window().resize(400, 800);
        QVERIFY(harness.loadData(OpenerQml, {{u"model"_s, QVariant::fromValue(&model)}}));
        QMetaObject::invokeMethod(harness.root(), "openGeneric");
        QTRY_VERIFY(dialogOf(harness)->property("opened").toBool());
        key(harness, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(harness.window().activeFocusItem(), row(harness, u"generic_selector_list"_s, 0));
        // Tab goes from row 0 to row 1. The selected item was already the first, so the rows keep
        // the item order and row 1 is items[1].
        key(harness, Qt::Key_Tab);
        key(harness, Qt::Key_Return);
        QTRY_COMPARE(harness.root()->property("finishedCount").toInt(), 1);
        QCOMPARE(model.selection(), QList<TitledItemRef>{items[1]});
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void genericSelectorDismissedCallsNothing_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("dialog") << QSize(1280, 800);
        QTest::newRow("sheet") << QSize(400, 800);
    }

    // The opener's callback for this selector raises finishedCount, so a count of 0 shows that it
    // was not called. The paged and simple selectors do report a dismissal.
    void genericSelectorDismissedCallsNothing()
    {
        QFETCH(QSize, window);
        // The model does not look at the window itself; its landscape flag is derived here from
        // the same size, so the two agree.
        GenericSelectorModel model(true, window.width() > window.height());
        model.setItems({titled(u"1"_s, u"Retail"_s)}, {});
        ViewHarness harness;
        harness.window().resize(window);
        QVERIFY(harness.loadData(OpenerQml, {{u"model"_s, QVariant::fromValue(&model)}}));
        QMetaObject::invokeMethod(harness.root(), "openGeneric");
        QTRY_VERIFY(dialogOf(harness)->property("opened").toBool());
        if (window.width() > window.height()) {
            // With the search box, one row still gets a quarter of the window.
            QVERIFY(harness.find(u"generic_selector_list"_s)->height() >= 200);
        }
        key(harness, Qt::Key_Escape);
        // Once closed, the list may be destroyed or just hidden, and both count as gone. The count
        // is read after this, when the closing has had its time.
        QTRY_VERIFY(!harness.find(u"generic_selector_list"_s) || !harness.find(u"generic_selector_list"_s)->isVisible());
        QCOMPARE(harness.root()->property("finishedCount").toInt(), 0);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // Follows one open selector through paging, search, filters and choice. Each stage adds to the
    // same `queries`, so the sizes checked are running totals.
    void pagedSelectorPagesSearchesFiltersAndChooses()
    {
        OpenedPagedSelector opened(Customers{.total = 45}, true, {QVariantMap{{u"id"_s, 1}}});
        QVERIFY(opened.loaded);
        // The names bind by position to the members of OpenedPagedSelector. All six are needed, in
        // the order of declaration; adding a member there stops this from compiling, and swapping
        // two of the same type would silently swap the names.
        auto &[customers, list, queries, model, harness, loaded] = opened;
        QTRY_COMPARE(model.rowCount(), 20);
        QTRY_VERIFY(dialogOf(harness)->property("opened").toBool());
        QVERIFY(queries.isEmpty()); // the list loads itself; opening runs no query
        QVERIFY(row(harness, u"customer_selector_list"_s, 1)->property("selected").toBool());

        // Scrolling to the end fetches the next page.
        QQuickItem *view = harness.find(u"customer_selector_list"_s);
        // Showing the last rows is what makes the list ask for more, so no load is called here.
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        QTRY_COMPARE(model.rowCount(), 40);
        // Only the first two keys are compared: with the view near the end again, a fetch of the
        // third page would be allowed.
        QCOMPARE(customers.fetchedKeys.mid(0, 2), (QList<int>{0, 20}));

        // Typing sets the search text; clearing runs the query at once.
        QVERIFY(harness.typeText(u"pagedSelectorSearch"_s, u"ali"_s));
        QCOMPARE(model.searchText(), u"ali"_s);
        QVERIFY(harness.click(u"pagedSelectorSearchButton"_s));
        // Exactly one: the query run by clearing. A separate one for the typed "ali" would make it
        // two.
        QCOMPARE(queries.size(), 1);
        QCOMPARE(queries.back().first, QString());

        // The filter screen starts with what was applied and hands back what to apply.
        QVERIFY(harness.click(u"pagedSelectorFilter"_s));
        QTRY_COMPARE(openedPopups(harness), 2); // the filter screen over the selector
        // The opener reads filters[1], which customerOptions() declares as `title`. Nothing has
        // been applied yet, so its value is empty.
        QCOMPARE(harness.find(u"filterStartsWith"_s)->property("text").toString(), QString());
        QVERIFY(harness.click(u"applyFilters"_s));
        QTRY_VERIFY(queries.size() > 1); // the filters applied ran a query
        QCOMPARE(queries.back().second.value(u"title"_s).toString(), u"Ali"_s);
        QCOMPARE(harness.root()->property("finishedCount").toInt(), 0); // the selector is still open

        // The click goes by position, so row 3 has to be instantiated and in view again. Selected
        // rows are not moved to the front here, so row 3 is the customer with id 3.
        QMetaObject::invokeMethod(view, "positionViewAtBeginning");
        harness.settle();
        clickItem(harness, row(harness, u"customer_selector_list"_s, 3));
        QTRY_COMPARE(harness.root()->property("finishedCount").toInt(), 1);
        QCOMPARE(harness.root()->property("lastResult").toBool(), true);
        QCOMPARE(model.selection().front().toMap().value(u"id"_s).toInt(), 3);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // By keyboard alone: the search box takes the focus when the dialog opens, Enter goes on to the first
    // row, marked, Up and Down move between rows (the next page coming as they near the end) and a
    // second Enter chooses; the list is named.
    void pagedSelectorIsUsedByKeyboard()
    {
        // 25 customers make one full page and a second of five, so the first page ends at row 19.
        OpenedPagedSelector opened(Customers{.total = 25}, false);
        QVERIFY(opened.loaded);
        auto &[customers, list, queries, model, harness, loaded] = opened;
        QTRY_COMPARE(model.rowCount(), 20);
        QTRY_VERIFY(dialogOf(harness)->property("opened").toBool());
        QTRY_COMPARE(harness.window().activeFocusItem(), harness.find(u"pagedSelectorSearch"_s));
        QAccessibleInterface *listAccessible = QAccessible::queryAccessibleInterface(harness.find(u"customer_selector_list"_s));
        QVERIFY(listAccessible && listAccessible->role() == QAccessible::List);

        // The first Enter only moves from the search to row 0; the finishedCount of 0 below shows
        // that it chose nothing.
        key(harness, Qt::Key_Return);
        QQuickItem *first = row(harness, u"customer_selector_list"_s, 0);
        QCOMPARE(harness.window().activeFocusItem(), first);
        QVERIFY(first->property("marked").toBool());
        QCOMPARE(harness.root()->property("finishedCount").toInt(), 0);
        key(harness, Qt::Key_Up); // nothing above the first row
        QCOMPARE(harness.window().activeFocusItem(), first);
        // 19 steps lead from row 0 to row 19, the last of the first page. The next page is asked
        // for on the way, before the end is reached.
        for (int step = 0; step < 19; ++step) {
            key(harness, Qt::Key_Down);
        }
        QCOMPARE(harness.window().activeFocusItem(), row(harness, u"customer_selector_list"_s, 19));
        QTRY_COMPARE(model.rowCount(), 25);
        // Row 20 exists only since the second page came. Had Down stayed on 19, Up would end on
        // 18, so being back on 19 proves that both keys moved.
        key(harness, Qt::Key_Down);
        key(harness, Qt::Key_Up);
        QCOMPARE(harness.window().activeFocusItem(), row(harness, u"customer_selector_list"_s, 19));
        QVERIFY(row(harness, u"customer_selector_list"_s, 19)->property("marked").toBool());
        key(harness, Qt::Key_Return);
        QTRY_COMPARE(harness.root()->property("finishedCount").toInt(), 1);
        QCOMPARE(model.selection().front().toMap().value(u"id"_s).toInt(), 19);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // One current row, always: it starts at the selection (again when a first page comes), is the one
    // marked row wherever the keys are, takes the keys from the search by Down or Enter and moves with
    // them; rows made anew while a row has the keys (the page of a search) give them to the new current row.
    void pagedSelectorKeepsOneCurrentRow()
    {
        OpenedPagedSelector opened(Customers{.total = 25}, false, {QVariantMap{{u"id"_s, 2}}});
        QVERIFY(opened.loaded);
        auto &[customers, list, queries, model, harness, loaded] = opened;
        QTRY_COMPARE(model.rowCount(), 20);
        QTRY_COMPARE(harness.window().activeFocusItem(), harness.find(u"pagedSelectorSearch"_s));
        // Collects all marked rows instead of stopping at the first, so two marks at once would
        // show up as a longer list. Rows without a delegate are passed over.
        const auto marked = [&harness] {
            QList<int> rows;
            for (int index = 0; index < 20; ++index) {
                QQuickItem *item = row(harness, u"customer_selector_list"_s, index);
                if (item && item->property("marked").toBool()) {
                    rows.append(index);
                }
            }
            return rows;
        };
        // Gives the row that holds the keys, or -1 while they are elsewhere, for example in the
        // search box.
        const auto focused = [&harness] {
            for (int index = 0; index < 20; ++index) {
                if (harness.window().activeFocusItem() == row(harness, u"customer_selector_list"_s, index)) {
                    return index;
                }
            }
            return -1;
        };
        QTRY_COMPARE(marked(), QList<int>{2});

        // The first Down from the search goes to the current row, 2, and not past it; only the
        // second one moves on to 3.
        key(harness, Qt::Key_Down);
        QCOMPARE(focused(), 2);
        QCOMPARE(marked(), QList<int>{2});
        key(harness, Qt::Key_Down);
        QCOMPARE(focused(), 3);
        QCOMPARE(marked(), QList<int>{3});
        key(harness, Qt::Key_Up);
        key(harness, Qt::Key_Up);
        QCOMPARE(focused(), 1);
        QCOMPARE(marked(), QList<int>{1});

        // The keys are on row 1 when the rows are made anew. The current row then starts at the
        // selection again, so focus and mark have to arrive at 2.
        list.refresh();
        QTRY_COMPARE(model.rowCount(), 20);
        // This is the check that really waits: the row count may still be the old 20, but the
        // focus was on 1 and becomes 2 only with the new rows.
        QTRY_COMPARE(focused(), 2);
        QCOMPARE(marked(), QList<int>{2});
        key(harness, Qt::Key_Down);
        QCOMPARE(focused(), 3);
        key(harness, Qt::Key_Return);
        QTRY_COMPARE(harness.root()->property("finishedCount").toInt(), 1);
        QCOMPARE(model.selection().front().toMap().value(u"id"_s).toInt(), 3);

        // From the search, Enter goes on to the current row as Down does.
        OpenedPagedSelector again(Customers{.total = 5}, false);
        // A second, independent selector with its own window, opened while the first still exists.
        // Nothing is selected in it, so its current row is 0.
        QVERIFY(again.loaded);
        QTRY_COMPARE(again.model.rowCount(), 5);
        QTRY_COMPARE(again.harness.window().activeFocusItem(), again.harness.find(u"pagedSelectorSearch"_s));
        key(again.harness, Qt::Key_Return);
        QCOMPARE(again.harness.window().activeFocusItem(), row(again.harness, u"customer_selector_list"_s, 0));
        VIEW_HARNESS_VERIFY_CLEAN(harness);
        VIEW_HARNESS_VERIFY_CLEAN(again.harness);
    }

    void pagedSelectorShowsItsIndicators()
    {
        // The first fetch fails, and the total of 0 makes the retry end in an empty list, so one
        // test passes through both messages.
        OpenedPagedSelector opened(Customers{.total = 0, .fail = true}, false);
        QVERIFY(opened.loaded);
        auto &[customers, list, queries, model, harness, loaded] = opened;
        QTRY_COMPARE(list.status(), PagedListModel::FirstPageError);
        // The status belongs to the model; the view needs its events handled before its texts and
        // visibility can be read.
        harness.settle();
        QVERIFY(!harness.find(u"pagedSelectorFilter"_s)->isVisible()); // no filter screen given
        QCOMPARE(harness.find(u"pagingMessage"_s)->property("text").toString(), u"database is locked"_s);
        QCOMPARE(harness.find(u"pagingRetry"_s)->property("text").toString(), localized(u"try_again"_s));
        // `customers` is the very object the fetcher points to, and the flag is read when a fetch
        // starts, so the retry already sees it.
        customers.fail = false;
        QVERIFY(harness.click(u"pagingRetry"_s));
        QTRY_COMPARE(list.status(), PagedListModel::NoItemsFound);
        harness.settle();
        QCOMPARE(harness.find(u"pagingMessage"_s)->property("text").toString(), localized(u"no_items_found"_s));

        // Dismissed: the opener hears "not chosen".
        key(harness, Qt::Key_Escape);
        QTRY_COMPARE(harness.root()->property("finishedCount").toInt(), 1);
        QCOMPARE(harness.root()->property("lastResult").toBool(), false);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void pagedSelectorKeysOnlyInLandscapeAndPhonesReadLeftToRight()
    {
        // Set before the scene is loaded, so the view is built right to left from the start.
        // cleanup() puts English back.
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        // Built by hand because OpenedPagedSelector fixes the landscape options. The order of
        // declaration is the same as there: source, list, queries, model, then harness.
        Customers customers{.total = 3};
        PagedListModel list(customers.fetcher());
        QList<std::pair<QString, QVariantMap>> queries;
        PagedSelectorModel::Options options = customerOptions(queries);
        options.landscape = false;
        PagedSelectorModel model(&list, options, {});
        ViewHarness harness;
        harness.window().resize(400, 800);
        QVERIFY(harness.loadData(OpenerQml, {{u"model"_s, QVariant::fromValue(&model)}}));
        QMetaObject::invokeMethod(harness.root(), "openPaged", Q_ARG(bool, false));
        QTRY_COMPARE(model.rowCount(), 3);
        QTRY_VERIFY(dialogOf(harness)->property("opened").toBool());
        // The list area: the window less a fifth.
        QCOMPARE(harness.find(u"customer_selector_list"_s)->height(), 640.0);
        QQuickItem *first = row(harness, u"customer_selector_list"_s, 0);
        // The focus is put on a row by hand, so a shortcut that did work would be seen taking it
        // to the search box.
        first->forceActiveFocus(Qt::TabFocusReason);
        key(harness, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(harness.window().activeFocusItem(), first); // no shortcut in portrait
        // Right to left: the title at the right, the phone's digits still in their order.
        QQuickItem *search = harness.find(u"pagedSelectorSearch"_s);
        QQuickItem *button = harness.find(u"pagedSelectorSearchButton"_s);
        QVERIFY(sceneRect(button).center().x() < sceneRect(search).center().x());
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    // `way` is "row N", "cancel" or "escape"; any other text presses the close button. The heights
    // are written as 25.0 + ... because the column is qreal and an int would not match its type.
    void simpleSelector_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<qreal>("height");
        const QStringList three{u"Newest"_s, u"Oldest"_s, u"Amount"_s};
        const QSize narrow(400, 800);
        // "row 2" counts the rows as shown. Oldest is current and moves to the front, giving
        // Oldest, Newest, Amount, so row 2 is Amount.
        QTest::newRow("tap, sheet") << narrow << three << 1 << u"row 2"_s << QVariant(u"Amount"_s) << 25.0 + 290 + 40;
        QTest::newRow("cancel gives the current choice") << narrow << three << 1 << u"cancel"_s << QVariant(u"Oldest"_s)
                                                         << 25.0 + 290 + 40;
        QTest::newRow("cancel without a choice") << narrow << three << -1 << u"cancel"_s << QVariant() << 25.0 + 290 + 40;
        QTest::newRow("two items") << narrow << QStringList{u"Phone"_s, u"Mobile"_s} << 0 << u"row 0"_s
                                   << QVariant(u"Phone"_s) << 25.0 + 160 + 40;
        // Escape hands back nothing although Newest is current; only the cancel button returns the
        // current choice.
        QTest::newRow("dismissed") << narrow << three << 0 << u"escape"_s << QVariant() << 25.0 + 290 + 40;
        QTest::newRow("landscape close button") << QSize(1280, 800) << three << 0 << u"close"_s << QVariant() << 600.0;
    }

    void simpleSelector()
    {
        QFETCH(QSize, window);
        QFETCH(QStringList, items);
        QFETCH(int, current);
        QFETCH(QString, way);
        QFETCH(QVariant, result);
        QFETCH(qreal, height);
        ViewHarness harness;
        harness.window().resize(window);
        QVERIFY(harness.loadData(OpenerQml));
        // A `var` parameter of a QML function is a QVariant to the meta-object system, so the list
        // has to be passed as one or the call does not match.
        QMetaObject::invokeMethod(harness.root(), "openSimple", Q_ARG(QVariant, items), Q_ARG(int, current));
        QTRY_VERIFY(dialogOf(harness)->property("opened").toBool());
        QCOMPARE(popupRect(harness).height(), height);
        QQuickItem *top = row(harness, u"itemSelectorList"_s, 0);
        // The current item is shown first; with an index of -1 the order stays as given and no row
        // is marked current.
        QCOMPARE(top->property("text").toString(), current < 0 ? items.front() : items.at(current));
        QCOMPARE(top->property("current").toBool(), current >= 0);
        QCOMPARE(harness.window().activeFocusItem(), top);
        QCOMPARE(harness.find(u"itemSelectorCancel"_s)->isVisible(), window.width() < window.height());
        if (way.startsWith(u"row"_s)) {
            // Takes the last character as the row number, so only rows 0 to 9 can be named. The
            // row is then chosen with Space, where other tests use Enter.
            row(harness, u"itemSelectorList"_s, way.right(1).toInt())->forceActiveFocus(Qt::TabFocusReason);
            key(harness, Qt::Key_Space);
        } else if (way == u"cancel"_s) {
            QVERIFY(harness.click(u"itemSelectorCancel"_s));
        } else if (way == u"escape"_s) {
            key(harness, Qt::Key_Escape);
        } else {
            QVERIFY(harness.click(u"adaptiveDialogClose"_s));
        }
        QTRY_COMPARE(harness.root()->property("finishedCount").toInt(), 1);
        // lastResult starts as "none", so an invalid value here was really handed over by the
        // selector and is not the initial state.
        QCOMPARE(harness.root()->property("lastResult"), result);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestSelectorViews)
#include "tst_selector_views.moc"
