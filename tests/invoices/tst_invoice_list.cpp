// The invoice search against the fake site's invoices: paging, search, sorts, filters and their badges,
// failed pages, reloads asked for by a return, and the invoice cards.

#include "pos_v3/invoices/invoice_card.h"
#include "pos_v3/invoices/invoice_list_cubit.h"
#include "pos_v3/invoices/order_card.h"

#include "app/core/app_localizations.h"
#include "app/core/event_bus.h"
#include "fake_site.h"
#include "fake_site_orders.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/invoices/return_invoice_events.h"
#include "pos_v3/managers/pos_session.h"
#include "test_environment.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
// Used both to script a failed answer and to pick the searches out of the site's request log, so
// one spelling serves both.
const QString SearchPath = u"/api/method/vexa_pos.api.search_invoices"_s;
using Query = QList<std::pair<QString, QString>>;

// Expected texts go through the same translations as the client, so the tests compare keys and
// don't depend on a language's wording.
QString translated(const QString &key)
{
    return AppLocalizations::instance()->translate(key);
}
} // namespace

// Drives the cubit directly, with no view. A step is checked from two sides: the rows the paged
// model holds, and the search requests the fake site recorded. init() builds a new site, session
// and cubit for each test, so a test may count requests from zero.
class TestInvoiceList : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    std::optional<FakeSite> m_site;
    std::shared_ptr<POSSession> m_session;
    std::unique_ptr<InvoiceListCubit> m_cubit;
    // Watches the cubit's model from outside, so it is built after the cubit and must go before
    // it.
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // The ids in row order, of the loaded rows only: after the first page this gives 20 ids
    // although 24 invoices can be listed.
    QStringList ids() const
    {
        QStringList ids;
        PagedListModel &model = *m_cubit->invoices();
        for (int row = 0; row < model.count(); ++row) {
            ids.append(model.itemAt(row).value<InvoiceCardData>().id);
        }
        return ids;
    }

    // The queries of the recorded searches, other requests left out. The parameters keep the order
    // they were recorded in, which lets a test compare a whole query or pick one parameter by
    // position.
    QList<Query> searches() const
    {
        QList<Query> queries;
        for (const RecordedRequest &request : m_site->requests()) {
            if (request.path == SearchPath) {
                queries.append(request.query);
            }
        }
        return queries;
    }

    /// The first page as the view asks for it.
    void loadFirstPage()
    {
        m_cubit->invoices()->loadFirstPage();
        // Waits for the status to leave LoadingFirstPage, whatever comes next, so a page that
        // failed ends the wait just as a page that arrived does.
        QTRY_VERIFY(m_cubit->invoices()->status() != PagedListModel::LoadingFirstPage);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before init() builds its database controller, so that the path is in place by
        // then.
        setDatabasesPath(m_environment.tempPath());
        m_environment.closeErrorDialogsWhenShown();
    }

    void init()
    {
        // Replaces the site of the test before, and with it that site's request log and scripted
        // answers.
        m_site.emplace();
        addOrderEndpoints(*m_site);
        QVERIFY(m_site->start());
        POSProfileData profile;
        // This id comes back as the pos_profile parameter of the searches.
        profile.posProfileId = u"Main POS"_s;
        m_session = std::make_shared<POSSession>(POSOpenShift{u"SHIFT-0001"_s, {}, {}}, profile,
                                                 std::make_shared<POSDatabaseController>(u"invoice-list"_s));
        UserSessionData user;
        // The site is already started here, so its url() is that of a running server.
        user.site = m_site->url();
        user.token = u"token"_s;
        m_cubit = std::make_unique<InvoiceListCubit>(m_session, user);
        // In QtTest mode a breach of the item model rules, such as rows changing without their
        // signals, fails the running test, whatever that test is about.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_cubit->invoices(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Goes from the user to the used: the tester watches the cubit's model, and the cubit sends
    // its requests to the site. The session stays until the next init() replaces it.
    void cleanup()
    {
        m_tester.reset();
        m_cubit.reset();
        m_site.reset();
    }

    void pagesTheNewestInvoicesFirst()
    {
        QCOMPARE(m_cubit->state().sortTitle(), translated(u"modified_desc"_s));
        // The default sort is no criterion; only a sort that differs from it becomes one, as the
        // next test shows.
        QVERIFY(m_cubit->appliedCriteria().isEmpty());
        loadFirstPage();
        QCOMPARE(m_cubit->invoices()->count(), 20);
        QCOMPARE(ids().constFirst(), u"ACC-SINV-0025"_s);
        // The whole query is compared, order included, so it also proves that an unset search text
        // or filter sends no parameter at all.
        QCOMPARE(searches().constFirst(), (Query{{u"api_version"_s, u"7"_s}, {u"pos_profile"_s, u"Main POS"_s},
                                                 {u"offset"_s, u"0"_s}, {u"count"_s, u"20"_s},
                                                 {u"sort"_s, u"modified_desc"_s}}));
        // Row 18 is the last but one of rows 0 to 19: showing it is near enough to the end to ask
        // for the next page.
        m_cubit->invoices()->rowShown(18);
        QTRY_COMPARE(m_cubit->invoices()->status(), PagedListModel::Completed);
        // Invoices held for an approval are not listed until approved.
        QCOMPARE(m_cubit->invoices()->count(), 24);
        // The ids run from 0025 to 0001 with 0003 held back, which gives the 24 rows counted
        // above: 20 from the first page and 4 from the second.
        QVERIFY(!ids().contains(u"ACC-SINV-0003"_s));
        QCOMPARE(ids().constLast(), u"ACC-SINV-0001"_s);
        // The short second page ends the list; no third request is sent to find out that nothing
        // follows.
        QCOMPARE(searches().size(), 2);
        // Position 2 is the offset, after api_version and pos_profile. Its value is the number of
        // rows already loaded, not a page number.
        QCOMPARE(searches().at(1).at(2), (std::pair{u"offset"_s, u"20"_s}));
    }

    void searchesSortsAndFiltersReadTheFirstPageAgain()
    {
        loadFirstPage();
        // Waiting for this reload leaves no request under way when the searches are counted, so
        // the counts below can be given relative to it.
        waitForTask(m_cubit->reload());
        const qsizetype before = searches().size();

        m_cubit->search(u"Hala"_s);
        QTRY_COMPARE(searches().size(), before + 1);
        QTRY_COMPARE(m_cubit->invoices()->status(), PagedListModel::Completed);
        for (int row = 0; row < m_cubit->invoices()->count(); ++row) {
            QCOMPARE(m_cubit->invoices()->itemAt(row).value<InvoiceCardData>().customerName, u"Hala Pharmacy"_s);
        }
        // The same text again and the sort already in use change nothing and must send nothing.
        // The next count shows it: updateSort(3) brings it to before + 2, one request for the
        // search and one for the new sort.
        m_cubit->search(u"Hala"_s);
        m_cubit->updateSort(0);

        m_cubit->updateSort(3);
        QTRY_COMPARE(searches().size(), before + 2);
        QTRY_COMPARE(m_cubit->invoices()->status(), PagedListModel::Completed);
        QCOMPARE(ids().constFirst(), u"ACC-SINV-0006"_s);
        QVERIFY(m_cubit->hasNonDefaultSort());
        // The sort stands first among the criteria and the filters follow. The search text is not
        // one of them, although "Hala" is still being searched for.
        QCOMPARE(m_cubit->appliedCriteria().constFirst().type, InvoiceListEnums::CriterionType::Sort);

        // An empty value, like the mobile number here, means that the field is not filtered on.
        const QVariantMap filters{{u"posting_date_from"_s, u"2024-05-01T00:00:00"_s},
                                  {u"posting_date_to"_s, u"2024-05-05T00:00:00"_s},
                                  {u"customer_name"_s, u"Hala"_s},
                                  {u"customer_mobile"_s, QString()},
                                  {u"invoice_number"_s, u"SINV-00"_s}};
        QVERIFY(m_cubit->validateFilters(filters).isValid);
        m_cubit->updateFilters(filters);
        // All the filters travel in a single request, not one for each field.
        QTRY_COMPARE(searches().size(), before + 3);
        QTRY_COMPARE(m_cubit->invoices()->status(), PagedListModel::Completed);
        QCOMPARE(ids(), (QStringList{u"ACC-SINV-0006"_s, u"ACC-SINV-0010"_s}));
        const Query query = searches().constLast();
        QVERIFY(query.contains(std::pair{u"customer_name"_s, u"Hala"_s}));
        // The form holds a date with its time, 2024-05-01T00:00:00; the request carries the day
        // alone, under a name of its own.
        QVERIFY(query.contains(std::pair{u"date_from"_s, u"2024-05-01"_s}));
        QVERIFY(query.contains(std::pair{u"invoice_number"_s, u"SINV-00"_s}));
        QVERIFY(m_cubit->hasFilters());
        // One for the sort, one for the two dates together, one for the customer name and one for
        // the invoice number; the empty mobile number adds none.
        QCOMPARE(m_cubit->appliedCriteria().size(), 4);

        // The form opens again on the applied values, and hands back what it was given unchanged.
        GenericFilterScreenState form;
        form.setFilters(m_cubit->filterSpecifications());
        QCOMPARE(form.fields().size(), 5);
        QCOMPARE(form.fields().at(1).toMap().value(u"isDate"_s).toBool(), true);
        // The applied text is read back as a date and time, here midnight of May 5.
        QCOMPARE(form.dateOf(u"posting_date_to"_s), QDateTime(QDate(2024, 5, 5), QTime(0, 0)));
        QCOMPARE(form.valueOf(u"invoice_number"_s), u"SINV-00"_s);
        // The form's own values equal the applied ones, so applying them again must not read the
        // list again. The same holds for the original map, with its empty mobile number.
        m_cubit->updateFilters(form.values());
        QCOMPARE(searches().size(), before + 3);
        m_cubit->updateFilters(filters);
        QCOMPARE(searches().size(), before + 3);

        // Keys left out of the map are cleared as well: the customer name and invoice number go
        // although only the dates are given as empty. The sort survives and is the one criterion
        // left.
        m_cubit->updateFilters({{u"posting_date_from"_s, QString()}, {u"posting_date_to"_s, QString()}});
        QVERIFY(!m_cubit->hasFilters());
        QCOMPARE(m_cubit->appliedCriteria().size(), 1);
    }

    // The dates are optional but come as a pair: both or neither. The message column holds a
    // translation key, and an empty one marks a valid pair.
    void filterDatesAreChecked_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << QString() << QString() << QString();
        QTest::newRow("only from") << u"2024-05-01T00:00:00"_s << QString() << u"posting_date_range_required"_s;
        QTest::newRow("only to") << QString() << u"2024-05-01T00:00:00"_s << u"posting_date_range_required"_s;
        QTest::newRow("from after to") << u"2024-05-02T00:00:00"_s << u"2024-05-01T00:00:00"_s
                                       << u"posting_date_range_invalid"_s;
        // The range includes both its ends, so one single day is a valid range.
        QTest::newRow("same day") << u"2024-05-01T00:00:00"_s << u"2024-05-01T00:00:00"_s << QString();
    }
    void filterDatesAreChecked()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        // Needs no loaded page: the check works on the values alone. The keys not given here don't
        // count as errors.
        const ValidationResult result = m_cubit->validateFilters({{u"posting_date_from"_s, from}, {u"posting_date_to"_s, to}});
        QCOMPARE(result.isValid, message.isEmpty());
        // The result carries the text already translated, ready to be shown, not the key.
        QCOMPARE(result.message, message.isEmpty() ? QString() : translated(message));
    }

    void aFailedPageShowsItsMessageUntilTheListIsReadAgain()
    {
        // Scripts a single answer: the first search fails, and the one after it gets the site's
        // usual page.
        m_site->script("GET", SearchPath,
                       {FakeResponse::applicationError(417, u"ValidationError"_s, u"Database busy"_s)});
        loadFirstPage();
        QCOMPARE(m_cubit->state().error, u"Database busy"_s);
        QCOMPARE(m_cubit->invoices()->count(), 0);
        // A return asks the open lists to read again: the fresh first page clears the old message.
        eventBus().fire(RefreshSearchInvoicesRequestedEvent{});
        // Ongoing means that a page arrived and more can follow: 20 of the 24 rows are there.
        QTRY_COMPARE(m_cubit->invoices()->status(), PagedListModel::Ongoing);
        QVERIFY(m_cubit->state().error.isEmpty());
        QCOMPARE(m_cubit->invoices()->count(), 20);
    }

    void cardsShowTheirStatusAndActions()
    {
        m_cubit->search(u"ACC-SINV-00"_s);
        loadFirstPage();
        QTRY_COMPARE(m_cubit->invoices()->status(), PagedListModel::Ongoing);
        // Showing the last loaded row asks for the rest, so the map below holds all the listed
        // invoices.
        m_cubit->invoices()->rowShown(m_cubit->invoices()->count() - 1);
        QTRY_COMPARE(m_cubit->invoices()->status(), PagedListModel::Completed);
        // Kept by id, so the checks below don't depend on the order of the rows.
        QHash<QString, InvoiceCardData> cards;
        for (int row = 0; row < m_cubit->invoices()->count(); ++row) {
            const auto card = m_cubit->invoices()->itemAt(row).value<InvoiceCardData>();
            cards.insert(card.id, card);
        }
        QCOMPARE(cards.value(u"ACC-SINV-0006"_s).statusColor, QColor(0x00, 0xBC, 0x35));
        QCOMPARE(cards.value(u"ACC-SINV-0008"_s).statusColor, QColor(0xFF, 0x26, 0x50));
        QCOMPARE(cards.value(u"ACC-SINV-0009"_s).statusColor, QColor(0xEB, 0x53, 0x33));
        // 0009 is refused even with both flags set, so the invoice itself decides. 0006 is offered
        // a return with the same flags and loses it when the first one is false.
        QVERIFY(!InvoiceCardRules::showsReturn(cards.value(u"ACC-SINV-0009"_s), true, true));
        QVERIFY(InvoiceCardRules::showsReturn(cards.value(u"ACC-SINV-0006"_s), true, true));
        QVERIFY(!InvoiceCardRules::showsReturn(cards.value(u"ACC-SINV-0006"_s), false, true));
        // An approval text of "NA" goes with no approval shown to the cashier.
        QCOMPARE(cards.value(u"ACC-SINV-0006"_s).approvalText, u"NA"_s);
        QVERIFY(!InvoiceCardRules::cashierShowsApproval(cards.value(u"ACC-SINV-0006"_s)));
        QVERIFY(InvoiceCardRules::cashierAllowsReturn(cards.value(u"ACC-SINV-0010"_s)));
        QCOMPARE(cards.value(u"ACC-SINV-0010"_s).approvalColor, QColor(0x00, 0xBC, 0x35));
        // Compares the last eight characters, the month and year, and leaves the day open.
        QCOMPARE(cards.value(u"ACC-SINV-0006"_s).postingDateText.right(8), u"May 2024"_s);
        // The address stays relative, as a path on the site without its host.
        QCOMPARE(cards.value(u"ACC-SINV-0006"_s).pdf, QUrl(u"/files/ACC-SINV-0006.pdf"_s));
    }

    void orderCardsColourTheirApprovalAndPrepayment_data()
    {
        QTest::addColumn<QString>("approval");
        QTest::addColumn<QColor>("approvalColor");
        QTest::addColumn<QString>("prepayment");
        QTest::addColumn<QColor>("prepaymentColor");
        const QColor green(0x00, 0xBC, 0x35);
        const QColor red(0xFF, 0x26, 0x50);
        const QColor orange(0xEB, 0x53, 0x33);
        const QColor amber(0xF9, 0xAD, 0x42);
        QTest::newRow("approved, prepayment paid") << u"Approved"_s << green << u"Prepayment Paid"_s << green;
        QTest::newRow("unpaid, payment paid") << u"Unpaid"_s << red << u"Payment Paid"_s << green;
        QTest::newRow("rejected, prepayment requested") << u"Rejected"_s << red << u"Request Prepayment"_s << red;
        // The two requests differ in colour: a requested prepayment is red as above, a requested
        // payment amber.
        QTest::newRow("waiting, payment requested") << u"Waiting For Approval"_s << orange << u"Request Payment"_s << amber;
        // Without a status both colours fall back to amber.
        QTest::newRow("none") << QString() << amber << QString() << amber;
    }

    void orderCardsColourTheirApprovalAndPrepayment()
    {
        QFETCH(QString, approval);
        QFETCH(QColor, approvalColor);
        QFETCH(QString, prepayment);
        QFETCH(QColor, prepaymentColor);
        OrderOut order;
        order.id = u"SO-1"_s;
        // An empty column leaves the field as a new OrderOut has it, so the "none" row tests a
        // missing status and not an empty text.
        if (!approval.isEmpty()) {
            order.approvalStatus = approval;
        }
        if (!prepayment.isEmpty()) {
            order.prepaymentStatus = prepayment;
        }
        const OrderCardData card = OrderCardData::of(order);
        QCOMPARE(card.approvalColor, approvalColor);
        QCOMPARE(card.prepaymentColor, prepaymentColor);
        QCOMPARE(card.prepaymentStatus, prepayment);
    }

    void cardLayout()
    {
        // Three cells in a row make two rows; the other layout needs three rows.
        QCOMPARE(InvoiceCardRules::cellsPerRow(true), 3);
        QCOMPARE(InvoiceCardRules::rows(true), 2);
        QCOMPARE(InvoiceCardRules::rows(false), 3);
        // The result depends on the shape of the window, and not in one direction: 1600 × 900
        // gives 4.0 and 1280 × 800 gives 2.5, but 1000 × 700, which is wider in shape than 1000 ×
        // 800, gives 2.36 against 2.41.
        QCOMPARE(InvoiceCardRules::aspectRatio(1600, 900), 4.0);
        QCOMPARE(InvoiceCardRules::aspectRatio(1280, 800), 2.5);
        // Scaled by 100 and rounded, to compare two decimals without the rest of the fraction.
        QCOMPARE(qRound(InvoiceCardRules::aspectRatio(1000, 800) * 100), 241);
        QCOMPARE(qRound(InvoiceCardRules::aspectRatio(1000, 700) * 100), 236);
        QCOMPARE(InvoiceCardRules::pdfActions(false).size(), 3);
        QCOMPARE(InvoiceCardRules::pdfActions(true).constLast().first, u"ShowInvoice"_s);
    }
};

// The moc include has to follow in this file, because the Q_OBJECT class is defined here and not
// in a header.
QTEST_MAIN(TestInvoiceList)
#include "tst_invoice_list.moc"
