// The invoice search screen over the real cubit against the fake site's invoices: cards in two columns
// or one, search, sort and filters by keyboard with their badges, a card's actions, a failed page, and
// the Arabic layout.

#include "pos_v3/invoices/invoice_list_cubit.h"

#include "app/core/app_localizations.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/managers/pos_session.h"
#include "test_environment.h"
#include "test_waits.h"
#include "view_harness.h"
#include "view_items.h"

#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// The screen is loaded from the resources built into the test, not from a file on disk.
const QUrl ScreenUrl(u"qrc:/qt/qml/VexaSell/Invoices/POSInvoiceListScreen.qml"_s);
const QString SearchPath = u"/api/method/vexa_pos.api.search_invoices"_s;


// Sends the key to the window, so it lands on whichever item has the focus. The short wait lets
// focus moves and bindings settle, which is why callers may read the focus right after it.
void press(QQuickWindow &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&window, key, modifiers);
    QTest::qWait(30);
}
} // namespace

// Runs the real screen and the real cubit against the fake site. Keys and clicks go in through the
// window; the results are read from the items on screen, the cubit's state and the queries the
// site recorded. init() prepares the site and the cubit, but a test loads the screen itself, so it
// can choose the size or script an answer first.
class TestInvoiceViews : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<InvoiceListCubit> m_cubit;
    // Holds the loaded screen, which uses the cubit as its controller, so it must go before the
    // cubit.
    std::unique_ptr<ViewHarness> m_harness;

    // The queries of the recorded invoice searches, with requests to other paths left out.
    QList<QList<std::pair<QString, QString>>> searches() const
    {
        QList<QList<std::pair<QString, QString>>> queries;
        for (const RecordedRequest &request : m_site->requests()) {
            if (request.path == SearchPath) {
                queries.append(request.query);
            }
        }
        return queries;
    }

    // A parameter of the latest search, or an empty text if that search did not send it. At least
    // one search must have been recorded, as constLast() needs a list that is not empty.
    QString searchValue(const QString &key) const
    {
        // Taken as a copy: searches() returns a temporary list, and a reference into it would not
        // outlive this line.
        const auto last = searches().constLast();
        for (const auto &[name, value] : last) {
            if (name == key) {
                return value;
            }
        }
        return {};
    }

    // Finds only items that are shown, so a null result stands for "not on screen" and the tests
    // use it to check that a dialog, badge or button is gone. The search starts at the window's
    // content item and so reaches into open popups too.
    QQuickItem *item(const QString &objectName) const { return findShownItem(m_harness->window().contentItem(), objectName); }

    /// The screen at a window size, its first page shown.
    void open(QSize size)
    {
        // The screen gets its size before it is loaded, so it comes up in the layout under test.
        m_harness = std::make_unique<ViewHarness>();
        m_harness->window().resize(size);
        QVERIFY(m_harness->load(ScreenUrl, {{u"controller"_s, QVariant::fromValue(m_cubit.get())}}));
        // 0025 is the newest invoice and so heads the first page. Nothing here asks for that page:
        // the screen does so itself once loaded.
        QTRY_VERIFY(item(u"invoiceCard_ACC-SINV-0025"_s));
    }

    /// Replaces a field's text by typing, as typeText does for fields the harness cannot find (in a
    /// repeater of a popup).
    bool typeInto(const QString &objectName, const QString &text)
    {
        // Null when the field is not on screen; the caller then gets false and nothing is typed.
        QQuickItem *field = item(objectName);
        if (!field) {
            return false;
        }
        // Clears the old text directly; only the new text goes through the keyboard.
        field->setProperty("text", QString());
        field->forceActiveFocus();
        for (const QChar c : text) {
            // Typing goes by Latin-1 characters, so the text has to be plain Latin; an Arabic
            // letter would become a null character.
            QTest::keyClick(&m_harness->window(), c.toLatin1());
        }
        return true;
    }

    // The colour belongs to a grouped property, which QQmlProperty can read by its dotted name.
    // The tests use it to see whether a button marks a choice other than the default.
    QColor iconColor(const QString &objectName) const
    {
        return QQmlProperty::read(m_harness->find(objectName), u"icon.color"_s).value<QColor>();
    }

    // Null when no item has the focus, so a test reads its name only after a key press that moved
    // the focus to an item.
    QQuickItem *focused() const { return m_harness->window().activeFocusItem(); }

    // In scene coordinates, so that items with different parents can be compared.
    static QRectF sceneRectOf(QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
    }

    void init()
    {
        // Set before each test, because the Arabic test changes the language and does not set it
        // back.
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
        m_site.emplace();
        addOrderEndpoints(*m_site);
        QVERIFY(m_site->start());
        POSProfileData profile;
        profile.posProfileId = u"Main POS"_s;
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-0001"_s, {}, {}}, profile,
                                                 std::make_shared<POSDatabaseController>(u"invoice-views"_s));
        UserSessionData user;
        user.site = m_site->url();
        user.token = u"token"_s;
        // No page is loaded yet; the first search is sent when a screen opens on this cubit.
        m_cubit = std::make_unique<InvoiceListCubit>(m_session, user);
    }

    void cleanup()
    {
        // The screen uses the cubit and the cubit talks to the site, so they go in that order.
        m_harness.reset();
        m_cubit.reset();
        m_site.reset();
    }

    void landscapeShowsTwoColumnsOfCardsAndPortraitOne_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("cellsPerRow");
        // The wide window has two columns of cards with three cells in a table row; the narrow one
        // has a single column with two.
        QTest::newRow("landscape 1280 × 800") << QSize(1280, 800) << 2 << 3;
        QTest::newRow("portrait 400 × 800") << QSize(400, 800) << 1 << 2;
    }

    void landscapeShowsTwoColumnsOfCardsAndPortraitOne()
    {
        QFETCH(QSize, size);
        QFETCH(int, columns);
        QFETCH(int, cellsPerRow);
        open(size);
        QQuickItem *first = item(u"invoiceCard_ACC-SINV-0025"_s);
        QQuickItem *second = item(u"invoiceCard_ACC-SINV-0024"_s);
        QVERIFY(second);
        // The two newest invoices are neighbours: at the same height they share a row, otherwise
        // the second lies below the first.
        const bool sideBySide = qFuzzyCompare(first->mapToScene({}).y(), second->mapToScene({}).y());
        QCOMPARE(sideBySide, columns == 2);
        const auto *grid = m_harness->find(u"invoiceGrid"_s);
        // The cells share out the whole width: half of it each with two columns, all of it with
        // one. Both sides are rounded, as the division can leave a fraction.
        QCOMPARE(qRound(grid->property("cellWidth").toDouble()), qRound(grid->width() / columns));
        // The cells of the card's table.
        const QQuickItem *table = findShownItem(first, u"invoiceTable"_s);
        QVERIFY(table);
        QCOMPARE(table->property("columns").toInt(), cellsPerRow);
        // The search field takes 400 in landscape and the free width in portrait.
        const QQuickItem *field = m_harness->find(u"invoiceSearchField"_s);
        // Compares two yes-or-no answers, so it also requires that the portrait field is not 400
        // wide, which would be the full width of that window.
        QCOMPARE(field->width() == 400, columns == 2);
        QVERIFY(item(u"invoicePrint_ACC-SINV-0025"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void searchSortAndFiltersByKeyboardShowTheirBadges()
    {
        open(QSize(1280, 800));
        QQuickWindow &window = m_harness->window();
        QVERIFY(m_harness->typeText(u"invoiceSearchField"_s, u"Noura"_s));
        press(window, Qt::Key_Return);
        // Awaited at the site, since the request leaves only after the key press has been handled.
        QTRY_COMPARE(searchValue(u"search"_s), u"Noura"_s);
        QTRY_VERIFY(!item(u"invoiceCard_ACC-SINV-0024"_s)); // Faisal's

        // Tab reaches the sort button; Space opens the chooser and Return picks another sort.
        press(window, Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), u"invoiceSortButton"_s);
        // The colour for the default sort; it is compared again after another sort is picked.
        QCOMPARE(iconColor(u"invoiceSortButton"_s), QColor(0x86, 0x5D, 0x24));
        press(window, Qt::Key_Space);
        // The dialog is a popup and not an item, so it is looked up as an object. Its opened
        // property turns true only when it has finished opening.
        QTRY_VERIFY(m_harness->findObject(u"invoiceSortDialog"_s)->property("opened").toBool());
        // The options one under the other, each whole; the current one holds the focus, Down goes on.
        for (int index = 0; index + 1 < int(m_cubit->sortOptions().size()); ++index) {
            const QRectF upper = sceneRectOf(item(u"invoiceSort_%1"_s.arg(index)));
            const QRectF lower = sceneRectOf(item(u"invoiceSort_%1"_s.arg(index + 1)));
            // Each option must end where the next one begins or before; half a pixel is allowed
            // for fractional positions. The index is printed to tell which pair overlaps.
            QVERIFY2(upper.height() > 0 && upper.bottom() <= lower.top() + 0.5, qPrintable(QString::number(index)));
            // An option narrower than its implicit width would have its text cut off.
            QVERIFY(item(u"invoiceSort_%1"_s.arg(index))->width()
                    >= item(u"invoiceSort_%1"_s.arg(index))->implicitWidth());
        }
        // The default sort is option 0, so the focus starts there, and one Tab leads to option 1.
        QTRY_COMPARE(focused(), item(u"invoiceSort_0"_s));
        press(window, Qt::Key_Tab);
        QCOMPARE(focused(), item(u"invoiceSort_1"_s));
        press(window, Qt::Key_Return);
        // Waits for visible and not for opened, as the dialog stays visible until its closing
        // animation has ended.
        QTRY_VERIFY(!m_harness->findObject(u"invoiceSortDialog"_s)->property("visible").toBool());
        QTRY_COMPARE(m_cubit->sortIndex(), 1);
        // The request carries the id of the option, not its position or its title.
        QTRY_COMPARE(searchValue(u"sort"_s), m_cubit->sortOptions().at(1).id);
        QCOMPARE(iconColor(u"invoiceSortButton"_s), QColor(0xF3, 0x17, 0x17));
        // The number of a badge is the position of its criterion. The sort is number 0 although
        // "Noura" is still searched for, because the search text gets no badge.
        QVERIFY(item(u"searchBadge_0"_s));
        QCOMPARE(item(u"searchBadge_0"_s)->property("text").toString(), m_cubit->appliedCriteria().at(0).text);

        // The filter form: a date taken from the date chooser alone is refused; clear-all empties the form
        // and keeps the message; Enter in a text field applies the form once.
        press(window, Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), u"invoiceFilterButton"_s);
        press(window, Qt::Key_Return);
        QTRY_VERIFY(item(u"invoiceFilterDialog"_s));
        // Reads the form anew at each call, through the dialog, so it may be used only while the
        // dialog is shown.
        const auto values = [this] {
            return item(u"invoiceFilterDialog"_s)->property("form").value<QObject *>()->property("values").toMap();
        };
        item(u"invoiceFilter_posting_date_from_tile"_s)->forceActiveFocus();
        press(window, Qt::Key_Return);
        QTRY_VERIFY(item(u"dateTimeFilterDone"_s));
        // Accepts the chooser as it opens, without picking a day; that gives today's date, as
        // checked below.
        item(u"dateTimeFilterDone"_s)->forceActiveFocus();
        press(window, Qt::Key_Return);
        QTRY_VERIFY(!item(u"dateTimeFilterDone"_s));
        // Only the beginning is compared, because the value has a time after the day.
        QVERIFY(values().value(u"posting_date_from"_s).toString().startsWith(QDate::currentDate().toString(Qt::ISODate)));
        // The chosen date still says which one it is; the empty one says so by its hint.
        QTRY_VERIFY(item(u"invoiceFilter_posting_date_from_label"_s));
        QCOMPARE(item(u"invoiceFilter_posting_date_from_label"_s)->property("text").toString(),
                 AppLocalizations::instance()->translate(u"posting_date_from"_s));
        QVERIFY(!item(u"invoiceFilter_posting_date_to_label"_s));
        // With the focus on the dialog itself, Return applies the form; on a tile it would open
        // that tile's chooser.
        item(u"invoiceFilterDialog"_s)->forceActiveFocus();
        press(window, Qt::Key_Return);
        const QString required = AppLocalizations::instance()->translate(u"posting_date_range_required"_s);
        QTRY_VERIFY(item(u"invoiceFilterMessage"_s));
        QCOMPARE(item(u"invoiceFilterMessage"_s)->property("text").toString(), required);
        item(u"invoiceFilterClearAll"_s)->forceActiveFocus();
        press(window, Qt::Key_Return);
        // The date is gone from the form, but nothing has been applied yet: the dialog is still
        // open.
        QCOMPARE(values().value(u"posting_date_from"_s).toString(), QString());
        QCOMPARE(item(u"invoiceFilterMessage"_s)->property("text").toString(), required);
        QVERIFY(item(u"invoiceFilterDialog"_s));
        QVERIFY(typeInto(u"invoiceFilter_customer_mobile"_s, u"0555"_s));
        // Editing a field removes the message; clearing the form did not.
        QVERIFY(!item(u"invoiceFilterMessage"_s));
        press(window, Qt::Key_Return);
        QTRY_VERIFY(!item(u"invoiceFilterDialog"_s));
        QTRY_COMPARE(searchValue(u"customer_mobile"_s), u"0555"_s);
        QVERIFY(m_cubit->hasFilters());
        QCOMPARE(iconColor(u"invoiceFilterButton"_s), QColor(0xF3, 0x17, 0x17));
        // The sort keeps badge 0, so the first filter gets badge 1.
        QTRY_VERIFY(item(u"searchBadge_1"_s));

        // A filter badge opens the form again with the values applied.
        item(u"searchBadge_1"_s)->forceActiveFocus();
        press(window, Qt::Key_Space);
        QTRY_VERIFY(item(u"invoiceFilter_customer_mobile"_s));
        QCOMPARE(item(u"invoiceFilter_customer_mobile"_s)->property("text").toString(), u"0555"_s);

        // By pointer: the filter-off action empties the form, "done" applies it.
        const auto click = [&window, this](const QString &name) {
            QQuickItem *target = item(name);
            QVERIFY(target);
            // The centre of the item in scene coordinates is also its place in the window, which
            // is what the click expects.
            QTest::mouseClick(&window, Qt::LeftButton, {}, target->mapToScene(target->boundingRect().center()).toPoint());
        };
        click(u"invoiceFilterClearAll"_s);
        QTRY_COMPARE(item(u"invoiceFilter_customer_mobile"_s)->property("text").toString(), QString());
        click(u"invoiceFilterDone"_s);
        QTRY_VERIFY(!item(u"invoiceFilterDialog"_s));
        // Applying the emptied form removes the filter from the cubit; emptying it alone only
        // changed the form.
        QTRY_VERIFY(!m_cubit->hasFilters());
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void cardsAskForTheirPdfAndReturnsOnlyForSales()
    {
        open(QSize(1280, 800));
        // These signals are declared in QML and have no C++ member to point to, so the spies name
        // them by their signature.
        QSignalSpy pdfs(m_harness->root(), SIGNAL(pdfRequested(QUrl, bool)));
        QSignalSpy returns(m_harness->root(), SIGNAL(returnRequested(QVariant)));
        QQuickItem *card = item(u"invoiceCard_ACC-SINV-0025"_s);
        card->forceActiveFocus();
        press(m_harness->window(), Qt::Key_Return);
        QCOMPARE(pdfs.size(), 1);
        // The second argument tells the two uses apart: false when the card itself is activated,
        // true from its print button.
        QCOMPARE(pdfs.at(0).at(1).toBool(), false);
        QVERIFY(pdfs.at(0).at(0).toUrl().toString().contains(u"ACC-SINV-0025"_s));
        // Within a card Tab goes from the card to its print button and then to its return button.
        press(m_harness->window(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), u"invoicePrint_ACC-SINV-0025"_s);
        press(m_harness->window(), Qt::Key_Space);
        QCOMPARE(pdfs.size(), 2);
        QCOMPARE(pdfs.at(1).at(1).toBool(), true);
        press(m_harness->window(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), u"invoiceReturn_ACC-SINV-0025"_s);
        // The Enter key of the number pad, which has a key code of its own, must work as well as
        // Return and Space.
        press(m_harness->window(), Qt::Key_Enter);
        QCOMPARE(returns.size(), 1);

        // A return itself offers no return.
        m_cubit->search(u"ACC-SINV-0009"_s);
        QTRY_VERIFY(item(u"invoiceCard_ACC-SINV-0009"_s));
        // The print button shows that the card's actions are on screen, so the missing return
        // button below is the card's doing and not a matter of loading.
        QVERIFY(item(u"invoicePrint_ACC-SINV-0009"_s));
        QVERIFY(!item(u"invoiceReturn_ACC-SINV-0009"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void aFailedPageShowsItsMessageAndTheSearchStaysUsable()
    {
        // Scripted before the screen loads, because loading it sends the first search. Only that
        // one search fails; the next gets the usual page.
        m_site->script("GET", SearchPath, {FakeResponse::applicationError(500, u"Down"_s, u"Server down"_s)});
        // open() cannot be used here: it waits for a card, and the failed page brings none.
        m_harness = std::make_unique<ViewHarness>();
        QVERIFY(m_harness->load(ScreenUrl, {{u"controller"_s, QVariant::fromValue(m_cubit.get())}}));
        QTRY_VERIFY(item(u"invoiceListError"_s));
        // The message takes the place of the grid; the two are not shown together.
        QVERIFY(!item(u"invoiceGrid"_s));
        QVERIFY(m_harness->typeText(u"invoiceSearchField"_s, u"Hala"_s));
        press(m_harness->window(), Qt::Key_Return);
        // The grid shows while the page loads, so the search is awaited at the site and its page on screen.
        QTRY_VERIFY(item(u"invoiceGrid"_s));
        QTRY_VERIFY(!item(u"invoiceListError"_s));
        QTRY_COMPARE(searchValue(u"search"_s), u"Hala"_s);
        QTRY_VERIFY(item(u"invoiceCard_ACC-SINV-0025"_s)); // Hala's
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }

    void arabicMirrorsTheSearchRow()
    {
        open(QSize(1280, 800));
        // Both positions are measured anew at each call, so the same two functions serve before
        // and after the change of language.
        const auto field = [this] { return m_harness->find(u"invoiceSearchField"_s)->mapToScene({}).x(); };
        const auto sort = [this] { return m_harness->find(u"invoiceSortButton"_s)->mapToScene({}).x(); };
        QVERIFY(field() < sort());
        m_environment.localizations().updateLanguageAndReloadApp(u"ar"_s);
        // Makes the loaded screen evaluate its translated texts again; settle() then gives the
        // layout time to move before it is measured.
        m_harness->engine().retranslate();
        m_harness->settle();
        QVERIFY2(field() > sort(), "the search field did not move to the right-hand side");
        // The expected title is translated after the change, so this checks that the texts
        // followed the language and not only the layout.
        QCOMPARE(m_harness->find(u"appBarTitle"_s)->property("text").toString(),
                 AppLocalizations::instance()->translate(u"search_invoices"_s));
        VIEW_HARNESS_VERIFY_CLEAN(*m_harness);
    }
};

// Defines main() with the application object that windows and key events need, then runs the test
// slots in the order they are declared.
QTEST_MAIN(TestInvoiceViews)
#include "tst_invoice_views.moc"
