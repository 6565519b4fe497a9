/*
 * Checks the models behind the selectors without any view: rows, roles, paging, search delay,
 * selection and key handling. Numbered rows go through a coroutine fetcher into a PagedListModel,
 * and a PagedSelectorModel on top adds titles and selection; the tests drive both through their
 * methods and read the result back by role. Fetches end on the event loop, so paging tests wait
 * for a status or a count before they look at rows. The source of rows must be declared before the
 * list that reads it, because the fetcher keeps a pointer to it.
 */
#include "app/core/app_localizations.h"
#include "controls/generic_selector_model.h"
#include "controls/paged_list_model.h"
#include "controls/paged_selector_model.h"
#include "controls/simple_selector_model.h"
#include "test_environment.h"
#include "test_waits.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Makes a distinct object on each call, which genericSelectionIsByIdentity relies on: an equal
// copy is not the same item.
TitledItemRef titled(const QString &id, const QString &title)
{
    return std::make_shared<const TitledItem>(TitledItem{id, title});
}

// Reads the top-level rows in model order, so the result checks the sorting as well as the texts.
// A role without data gives an empty string.
QStringList titles(const QAbstractItemModel &model, int role)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result.append(model.index(row, 0).data(role).toString());
    }
    return result;
}

// Serves any role that holds a yes or no, such as SelectedRole or CurrentRole; a role without data
// reads as false.
QList<bool> selectedFlags(const QAbstractItemModel &model, int role)
{
    QList<bool> result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result.append(model.index(row, 0).data(role).toBool());
    }
    return result;
}

// keys and sizes belong together by position: keys {0, 20} with sizes {20, 0} mean a full page at
// 0 and an empty one at 20. The rows are all zeros, as only their number is of interest.
PagingState<int> pages(QList<int> keys, QList<int> sizes)
{
    PagingState<int> state;
    state.keys = std::move(keys);
    for (int size : sizes) {
        // The parentheses matter: they make `size` zeros, while braces would make a list of the
        // two numbers.
        state.pages.append(QList<int>(size, 0));
    }
    return state;
}

/// A list of `total` numbered rows, fetched after a short wait (a page asked for twice is counted twice).
struct NumberedRows {
    int total = 0;
    // Gets a key for every call, also a failing one, so a page asked for twice shows up twice.
    QList<int> fetchedKeys;
    bool fail = false;

    // The function points back to this object, which must stay where it is and outlive the list
    // using it.
    PagedListModel::Fetcher fetcher()
    {
        return [this](int key) -> QCoro::Task<QVariantList> {
            fetchedKeys.append(key);
            // Both settings are copied before the wait. A fetch under way keeps the values it
            // started with, which pageOfAnOldQueryIsDropped needs.
            const bool failing = fail;
            const int total = this->total;
            co_await QCoro::sleepFor(5ms);
            if (failing) {
                throw std::runtime_error("database is locked");
            }
            QVariantList rows;
            // With total 45 and key 40 this gives rows 40 to 44; a key at or past the total gives
            // an empty page.
            for (int row = key; row < std::min(total, key + 20); ++row) {
                rows.append(QVariantMap{{u"id"_s, row}, {u"name"_s, u"Customer %1"_s.arg(row)}});
            }
            co_return rows;
        };
    }
};
} // namespace

// A test with a _data function runs once per row of it, with models built anew on the stack each
// time, so no rows or selections pass from one run to the next.
class TestSelectors : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;

private Q_SLOTS:
    void nextZeroBasedPage_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("no page yet") << QList<int>{} << QList<int>{} << 20 << std::optional<int>(0);
        // The next key is the last key plus the page size: 40 + 20 = 60. It is a row offset, not a
        // page number.
        QTest::newRow("full page at 40") << QList<int>{0, 20, 40} << QList<int>{20, 20, 20} << 20 << std::optional<int>(60);
        // 19 rows where 20 were asked for mean that the end is reached, so there is no next key.
        QTest::newRow("short page ends") << QList<int>{0} << QList<int>{19} << 20 << std::optional<int>();
        // A total that is an exact multiple of the page size is only found out by one more fetch,
        // which comes back empty.
        QTest::newRow("empty page after a full one ends") << QList<int>{0, 20} << QList<int>{20, 0} << 20
                                                          << std::optional<int>();
        QTest::newRow("page size 12") << QList<int>{0, 12} << QList<int>{12, 12} << 12 << std::optional<int>(24);
    }

    void nextZeroBasedPage()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, sizes);
        QFETCH(int, pageSize);
        QFETCH(std::optional<int>, expected);
        // The leading :: is needed, because inside the class the plain name means this test slot
        // and hides the function under test.
        QCOMPARE(::nextZeroBasedPage(pages(keys, sizes), pageSize), expected);
    }

    void genericSelectorPutsSelectedItemsFirstAndFilters_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("noResults");
        QTest::newRow("no search") << QString() << QStringList{u"Retail"_s, u"Wholesale"_s, u"ABC Group"_s, u"Staff"_s}
                                   << false;
        // Blanks are trimmed away, and an empty search shows all rows rather than none.
        QTest::newRow("blanks only") << u"   "_s << QStringList{u"Retail"_s, u"Wholesale"_s, u"ABC Group"_s, u"Staff"_s}
                                     << false;
        QTest::newRow("case ignored, trimmed") << u" abc "_s << QStringList{u"ABC Group"_s} << false;
        // Retail and Wholesale contain an l, ABC Group and Staff do not. Both matches are selected
        // items, so their order is that of the unfiltered list.
        QTest::newRow("inside a word, selected first") << u"L"_s << QStringList{u"Retail"_s, u"Wholesale"_s} << false;
        QTest::newRow("nothing matches") << u"zzz"_s << QStringList{} << true;
    }

    void genericSelectorPutsSelectedItemsFirstAndFilters()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        QFETCH(bool, noResults);
        // In item order ABC Group, Retail, Staff, Wholesale. With places 3 and 1 selected the list
        // starts with Retail, then Wholesale, although the selection names them the other way
        // round.
        const QList<TitledItemRef> items{titled(u"1"_s, u"ABC Group"_s), titled(u"2"_s, u"Retail"_s),
                                         titled(u"3"_s, u"Staff"_s), titled(u"4"_s, u"Wholesale"_s)};
        GenericSelectorModel model(true, true);
        // Listens to the model's signals and fails the test when a change of rows is announced
        // wrongly, which the checks of the final rows would not notice.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Two selected items, in their item order; a selected object that is no item changes nothing.
        model.setItems(items, {items.at(3), titled(u"9"_s, u"Ghost"_s), items.at(1)});
        model.setSearchText(search);
        QCOMPARE(titles(model, GenericSelectorModel::TitleRole), expected);
        QCOMPARE(model.noResults(), noResults);
        // isEmpty() is about the items, not the rows left by the search, so it stays false even
        // for "zzz".
        QVERIFY(!model.isEmpty());
    }

    void genericSelectionIsByIdentity()
    {
        const QList<TitledItemRef> items{titled(u"1"_s, u"ABC Group"_s), titled(u"2"_s, u"Retail"_s)};
        GenericSelectorModel model(false, false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The same id and title in another object: no row is selected and none moves to the front.
        model.setItems(items, {titled(u"2"_s, u"Retail"_s)});
        QCOMPARE(titles(model, GenericSelectorModel::TitleRole), (QStringList{u"ABC Group"_s, u"Retail"_s}));
        QCOMPARE(selectedFlags(model, GenericSelectorModel::SelectedRole), (QList<bool>{false, false}));

        QSignalSpy chosen(&model, &GenericSelectorModel::chosen);
        // Takes a row, replaces the selection with the item there and announces it once; the rows
        // stay in their places.
        model.choose(1);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(model.selection(), QList<TitledItemRef>{items.at(1)});
        QCOMPARE(selectedFlags(model, GenericSelectorModel::SelectedRole), (QList<bool>{false, true}));
    }

    void genericSelectorWithoutItemsIsEmpty()
    {
        GenericSelectorModel model(true, false);
        model.setItems({}, {});
        QVERIFY(model.isEmpty());
        // noResults() means that a search found nothing among existing items, so a list without
        // items does not count.
        QVERIFY(!model.noResults());
        QVERIFY(model.searchable());
    }

    void genericSelectorSubtitleAndHeights()
    {
        // A row without a subtitle returns nullopt, which must reach the view as an invalid value
        // and not as an empty string.
        GenericSelectorModel landscape(true, true, [](const TitledItem &item) -> std::optional<QString> {
            return item.id == "c1"_L1 ? std::optional(u"0501234567"_s) : std::nullopt;
        });
        landscape.setItems({titled(u"c1"_s, u"Ali"_s), titled(u"c2"_s, u"Sara"_s)}, {});
        QCOMPARE(landscape.index(0).data(GenericSelectorModel::SubtitleRole).toString(), u"0501234567"_s);
        QVERIFY(!landscape.index(1).data(GenericSelectorModel::SubtitleRole).isValid());
        // A quarter of the available 800 in landscape; in portrait there is no minimum.
        QCOMPARE(landscape.minimumListHeight(800), 200.0);
        QCOMPARE(landscape.maximumListHeight(800, 0, 0, 0), 440.0);

        const GenericSelectorModel portrait(true, false);
        QCOMPARE(portrait.minimumListHeight(800), 0.0);
        QCOMPARE(portrait.maximumListHeight(800, 0, 0, 300), 340.0);
    }

    // Keys, modifiers and actions are passed as ints, since the columns are declared as int and
    // the types have to match exactly.
    void selectorKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<int>("expected");
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << false << int(SelectorKeyAction::FocusSearch);
        QTest::newRow("Alt+Shift+S") << int(Qt::Key_S) << int(Qt::AltModifier | Qt::ShiftModifier) << false
                                     << int(SelectorKeyAction::FocusFirstRow);
        // A held key must not act again, so the same Alt+S with auto-repeat gives None.
        QTest::newRow("auto-repeated Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << true << int(SelectorKeyAction::None);
        QTest::newRow("S alone") << int(Qt::Key_S) << 0 << false << int(SelectorKeyAction::None);
        QTest::newRow("Shift+S") << int(Qt::Key_S) << int(Qt::ShiftModifier) << false << int(SelectorKeyAction::None);
        QTest::newRow("Alt+T") << int(Qt::Key_T) << int(Qt::AltModifier) << false << int(SelectorKeyAction::None);
    }

    void selectorKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(int, expected);
        // The generic selector is made for portrait here and still answers the shortcuts, whereas
        // the paged one does so only in landscape, as the last check shows.
        const GenericSelectorModel generic(true, false);
        QCOMPARE(int(generic.keyAction(key, modifiers, autoRepeat)), expected);

        NumberedRows rows;
        PagedListModel list(rows.fetcher());
        const PagedSelectorModel landscape(&list, {.landscape = true}, {});
        QCOMPARE(int(landscape.keyAction(key, modifiers, autoRepeat)), expected);
        const PagedSelectorModel portrait(&list, {.landscape = false}, {});
        QCOMPARE(int(portrait.keyAction(key, modifiers, autoRepeat)), int(SelectorKeyAction::None));
    }

    void pagedListLoadsPagesNearTheEnd()
    {
        NumberedRows rows{.total = 45};
        PagedListModel list(rows.fetcher());
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list.status(), PagedListModel::Idle);
        list.loadFirstPage();
        // The second call comes while the first page is loading and must start nothing;
        // fetchedKeys at the end holds 0 only once.
        list.loadFirstPage();
        QCOMPARE(list.status(), PagedListModel::LoadingFirstPage);
        QTRY_COMPARE(list.status(), PagedListModel::Ongoing);
        QCOMPARE(list.count(), 20);

        list.rowShown(16); // four rows from the end: not yet
        QCOMPARE(list.status(), PagedListModel::Ongoing);
        // With 20 rows, row 17 is the first that asks for more, being the third from the end.
        list.rowShown(17);
        list.rowShown(18); // already loading: asks nothing more
        QTRY_COMPARE(list.count(), 40);
        // Fetches key 40. Only five rows come back, fewer than a page, so the list is completed.
        list.rowShown(39);
        QTRY_COMPARE(list.status(), PagedListModel::Completed);
        QCOMPARE(list.count(), 45);
        QCOMPARE(rows.fetchedKeys, (QList<int>{0, 20, 40}));
        QCOMPARE(list.itemAt(44).toMap().value(u"id"_s).toInt(), 44);
    }

    void pagedListStatesForEmptyFailedAndRefreshedLists()
    {
        NumberedRows rows{.total = 0};
        PagedListModel list(rows.fetcher());
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.loadFirstPage();
        QTRY_COMPARE(list.status(), PagedListModel::NoItemsFound);

        rows.total = 30;
        // Set before refresh(), as the fetcher reads both values when the fetch starts.
        rows.fail = true;
        list.refresh();
        QTRY_COMPARE(list.status(), PagedListModel::FirstPageError);
        QCOMPARE(list.error(), u"database is locked"_s);
        rows.fail = false;
        // After a failed first page, retry() loads that page again; 20 of the 30 rows leave more
        // to come, hence Ongoing.
        list.retry();
        QTRY_COMPARE(list.status(), PagedListModel::Ongoing);

        rows.fail = true;
        list.rowShown(19);
        // A failed later page keeps the rows already shown. The retry below asks for that page
        // alone and brings the remaining 10.
        QTRY_COMPARE(list.status(), PagedListModel::NextPageError);
        QCOMPARE(list.count(), 20);
        rows.fail = false;
        list.retry();
        QTRY_COMPARE(list.status(), PagedListModel::Completed);
        QCOMPARE(list.count(), 30);
    }

    void pageOfAnOldQueryIsDropped()
    {
        NumberedRows rows{.total = 30};
        PagedListModel list(rows.fetcher());
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.loadFirstPage();
        // The fetch under way has already copied the total of 30 and will still bring 20 rows,
        // while the one started by refresh() finds 3. A late page let in would make the count
        // differ from 3.
        rows.total = 3;
        list.refresh(); // the first answer (20 rows) arrives after this and belongs to the old query
        QTRY_COMPARE(list.status(), PagedListModel::Completed);
        QTest::qWait(20); // time for the old query's late page to arrive, and be dropped
        QCOMPARE(list.count(), 3);
    }

    void pagedSelectorDebouncesTheSearchAndKeepsFilters()
    {
        NumberedRows rows{.total = 5};
        PagedListModel list(rows.fetcher());
        QList<std::pair<QString, QVariantMap>> queries;
        PagedSelectorModel::Options options;
        options.filterSpecifications = {{u"id"_s, u"customerCode"_s}, {u"title"_s, u"customerName"_s}};
        options.filterUpdate = [&](const QString &search, const QVariantMap &filters) { queries.append({search, filters}); };
        // Long compared with the 10 ms between the texts below, so each new text restarts the wait
        // and a single query comes out, with the last text.
        options.searchDelay = 400ms;
        PagedSelectorModel selector(&list, options, {});
        QVERIFY(selector.hasFilters());

        for (const QString &text : {u"a"_s, u"al"_s, u"ali"_s, u"ali "_s, u"ali m"_s}) {
            selector.setSearchText(text);
            QTest::qWait(10); // typed faster than the search waits
        }
        QVERIFY(queries.isEmpty());
        QTRY_COMPARE(queries.size(), 1);
        QCOMPARE(queries.front().first, u"ali m"_s);

        QCOMPARE(selector.filterValues().at(0).toMap().value(u"value"_s).toString(), QString());
        // Applying filters runs the query at once, so the count is compared without waiting; the
        // search text does wait.
        selector.applyFilters({{u"title"_s, u"Ali"_s}});
        QCOMPARE(queries.size(), 2);
        QCOMPARE(queries.back().second.value(u"title"_s).toString(), u"Ali"_s);
        const QVariantMap title = selector.filterValues().at(1).toMap();
        QCOMPARE(title.value(u"key"_s).toString(), u"title"_s);
        // As the filter screen reads it: translated, a text field.
        QCOMPARE(title.value(u"label"_s).toString(), localized(u"customerName"_s));
        QCOMPARE(title.value(u"type"_s).toString(), u"Text"_s);
        QCOMPARE(title.value(u"value"_s).toString(), u"Ali"_s);

        // Starts a new wait that clearSearch() has to cancel. Otherwise a fourth query, for
        // "alix", would come after 400 ms.
        selector.setSearchText(u"alix"_s);
        selector.clearSearch(); // at once, and the pending wait is dropped
        QCOMPARE(queries.size(), 3);
        QCOMPARE(queries.back().first, QString());
        // Clearing the search leaves the applied filters in force.
        QCOMPARE(queries.back().second.value(u"title"_s).toString(), u"Ali"_s);
        QTest::qWait(600); // longer than the search waits: the dropped one may not run
        QCOMPARE(queries.size(), 3);

        const PagedSelectorModel plain(&list, {}, {});
        QVERIFY(!plain.hasFilters());
    }

    // The loaded rows are other objects than the selection, so the given equality alone decides
    // which row is selected. The titles come from the loaded rows: "Customer 1" is shown, not "Old
    // name".
    void pagedSelectionUsesTheItemEquality()
    {
        NumberedRows rows{.total = 3};
        PagedListModel list(rows.fetcher());
        PagedSelectorModel::Options options;
        options.title = [](const QVariant &item) { return item.toMap().value(u"name"_s).toString(); };
        options.itemEquality = [](const QVariant &a, const QVariant &b) { return a.toMap().value(u"id"_s) == b.toMap().value(u"id"_s); };
        // The selection is another object than the row that will load: the same id is enough.
        PagedSelectorModel selector(&list, options, {QVariantMap{{u"id"_s, 1}, {u"name"_s, u"Old name"_s}}});
        QAbstractItemModelTester tester(&selector, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.loadFirstPage();
        QTRY_COMPARE(selector.rowCount(), 3);
        QCOMPARE(titles(selector, PagedSelectorModel::TitleRole), (QStringList{u"Customer 0"_s, u"Customer 1"_s, u"Customer 2"_s}));
        QCOMPARE(selectedFlags(selector, PagedSelectorModel::SelectedRole), (QList<bool>{false, true, false}));

        QSignalSpy chosen(&selector, &PagedSelectorModel::chosen);
        selector.choose(2);
        QCOMPARE(chosen.size(), 1);
        // Choosing replaces the earlier selection instead of adding to it.
        QCOMPARE(selector.selection().size(), 1);
        QCOMPARE(selector.selection().front().toMap().value(u"id"_s).toInt(), 2);
        QCOMPARE(selectedFlags(selector, PagedSelectorModel::SelectedRole), (QList<bool>{false, false, true}));
        // 800 less a fifth.
        QCOMPARE(selector.listHeight(800, 0, 0, 0), 640.0);
    }

    void simpleSelector_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<QVariant>("cancelResult");
        QTest::newRow("no current choice") << QStringList{u"Name"_s, u"Date"_s} << -1 << QStringList{u"Name"_s, u"Date"_s}
                                           << 160 << QVariant();
        QTest::newRow("current choice first") << QStringList{u"Name"_s, u"Date"_s, u"Amount"_s} << 2
                                              << QStringList{u"Amount"_s, u"Name"_s, u"Date"_s} << 290
                                              << QVariant(u"Amount"_s);
        // The current choice is matched by its text, not by its index: index 2 is "A", so both
        // copies move to the front and both count as current.
        QTest::newRow("every copy of the text first") << QStringList{u"A"_s, u"B"_s, u"A"_s, u"C"_s} << 2
                                                      << QStringList{u"A"_s, u"A"_s, u"B"_s, u"C"_s} << 290
                                                      << QVariant(u"A"_s);
        // One item gets the same height as two.
        QTest::newRow("one item") << QStringList{u"Only"_s} << 0 << QStringList{u"Only"_s} << 160 << QVariant(u"Only"_s);
    }

    void simpleSelector()
    {
        QFETCH(QStringList, items);
        QFETCH(int, currentIndex);
        QFETCH(QStringList, shown);
        QFETCH(int, viewHeight);
        QFETCH(QVariant, cancelResult);
        SimpleSelectorModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(items);
        // The index refers to the items as given, before the current one is moved to the front, so
        // the items are set first.
        model.setCurrentIndex(currentIndex);
        QCOMPARE(titles(model, SimpleSelectorModel::TextRole), shown);
        QCOMPARE(model.viewHeight(), viewHeight);
        QCOMPARE(model.cancelResult(), cancelResult);
        const QList<bool> current = selectedFlags(model, SimpleSelectorModel::CurrentRole);
        // Without a current choice no row is marked. Otherwise all copies of its text are, two for
        // "A".
        QCOMPARE(current.count(true), int(cancelResult.isValid() ? items.count(cancelResult.toString()) : 0));

        // choose() takes a row as shown and returns its text: for Amount, Name, Date the last row
        // gives "Date". The next check finds that same row current, so choosing does not reorder
        // the rows.
        QCOMPARE(model.choose(int(shown.size()) - 1), shown.back());
        QVERIFY(model.index(int(shown.size()) - 1).data(SimpleSelectorModel::CurrentRole).toBool());
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output is included after the class it describes.
QTEST_MAIN(TestSelectors)
#include "tst_selectors.moc"
