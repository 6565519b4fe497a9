// Details of a listing row, linked documents and row actions with notes, against the fake site: the
// notes limit, refusals, and which action does what on each page.

#include "listing_details.h"

#include "listing_site_fixture.h"
#include "test_waits.h"
#include "wait_for_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Exercises the details page of a listing row, the page of a linked document and the cubit that
// submits row actions, all wired to a fake site and a fake PDF. Results are read at three places:
// the request bodies the site recorded, the calls the PDF recorded, and the signals caught by
// spies. Calls that return a task are run to their end with waitForTask, while submit and
// chooseAction return nothing to wait for and are polled with the QTRY macros. The fixture is
// started once, then begun and ended around each test.
const QString ActionPath = u"/api/method/vexa_pos.api.submit_listing_action"_s;

/// The page's PDF: arrived or not, and what was asked of it.
class FakePdfDocument : public ListingPdfDocument
{
public:
    // An empty optional means the PDF has not arrived. A test may set the path after building the
    // page, and the page sees it because both hold the same shared object.
    std::optional<QString> file;
    QStringList calls;
    // Runs inside onPrint before its task ends, so a test can look at the page while printing is
    // still under way. May be left unset.
    std::function<void()> whilePrinting;

    [[nodiscard]] std::optional<QString> readyFile() const override { return file; }
    QCoro::Task<> onPrint() override
    {
        calls.append(u"print"_s);
        if (whilePrinting) {
            whilePrinting();
        }
        co_return;
    }
    QCoro::Task<> onShare() override
    {
        calls.append(u"share"_s);
        co_return;
    }
    QCoro::Task<> onDownload() override
    {
        calls.append(u"download"_s);
        co_return;
    }
};

// Two kinds are mixed here: on the details page Download and Share work from the page's PDF, while
// SendReminder and PrintPDF open an action page and need a row id.
QList<TitledItem> customerActions()
{
    return {{u"SendReminder"_s, u"Send a payment reminder"_s},
            {u"PrintPDF"_s, u"Print"_s},
            {u"DownloadPDF"_s, u"Download"_s},
            {u"SharePDF"_s, u"Share"_s}};
}

ListingItemOut rowWithId(std::optional<QString> id)
{
    ListingItemOut row;
    row.id = std::move(id);
    return row;
}
} // namespace

// QTest runs the private slots of one instance in turn. A slot whose name ends in _data fills a
// table, and its namesake then runs once for each row of it.
class TestListingDetails : public QObject
{
    Q_OBJECT

private:
    ListingSiteFixture m_fixture;
    QStringList m_saved;
    // The path the saver reports as the place of the saved file, or nullopt for a file that was
    // not saved.
    std::optional<QString> m_saveAnswer;

    [[nodiscard]] std::shared_ptr<const ListingActionsBaseClient> actionsClient() const
    {
        return std::make_shared<DefaultActionsClient>(m_fixture.site.url(), u"customer"_s, u"token-1"_s);
    }
    [[nodiscard]] ListingActionsCubit::SaveFile saver()
    {
        // The lambda is itself a coroutine and reaches the captured this through its closure, so
        // the closure has to outlive the task it returned.
        return [this](QString path) -> QCoro::Task<std::optional<QString>> {
            m_saved.append(path);
            co_return m_saveAnswer;
        };
    }
    [[nodiscard]] std::unique_ptr<ListingActionsCubit> cubit(const QString &rowId = u"CUST-0002"_s)
    {
        return std::make_unique<ListingActionsCubit>(actionsClient(), rowId, saver());
    }
    // Pass nullopt as rowId for a row without an id. The caller keeps its own pointer to the
    // document to change it later or read its calls.
    [[nodiscard]] std::unique_ptr<ListingDetailsController> details(std::shared_ptr<FakePdfDocument> document,
                                                                    std::optional<QString> rowId = u"CUST-0002"_s)
    {
        return std::make_unique<ListingDetailsController>(u"Customer"_s, rowWithId(std::move(rowId)),
                                                          m_fixture.site.url(u"/files/statement-CUST-0002.pdf"_s),
                                                          customerActions(), std::move(document), actionsClient(), saver());
    }
    // A body that is not a JSON object turns into an empty object here, so it shows up as a failed
    // comparison of fields.
    [[nodiscard]] QList<QJsonObject> sentActions() const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : m_fixture.requestsTo(ActionPath)) {
            bodies.append(QJsonDocument::fromJson(request.body).object());
        }
        return bodies;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init()
    {
        m_fixture.beginTest();
        // The members live as long as the test object, so without this reset a saved path or
        // answer would leak into the next test.
        m_saved.clear();
        m_saveAnswer.reset();
    }
    void cleanup() { m_fixture.endTest(); }

    void notesLimit_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("999") << QString(999, u'a') << true;
        QTest::newRow("1000") << QString(1000, u'n') << true;
        QTest::newRow("1001") << QString(1001, u'n') << false;
        // Each of these characters takes two UTF-16 units, so the text has a QString size of 2000
        // and is still accepted: the limit counts characters, not units. With 1001 of them it is
        // refused.
        QTest::newRow("1000 characters outside the basic plane") << QString(u"😀"_s).repeated(1000) << true;
        QTest::newRow("1001 characters outside the basic plane") << QString(u"😀"_s).repeated(1001) << false;
    }
    void notesLimit()
    {
        QFETCH(QString, notes);
        QFETCH(bool, sent);
        const auto actions = cubit();
        QSignalSpy toasts(actions.get(), &ListingActionsCubit::toastRequested);
        actions->updateNotes(notes);
        // The task's result tells whether the action went out. Once it has finished the toast has
        // been raised too, so the spy can be read without polling.
        QCOMPARE(waitForTask(actions->submitAction(u"SendReminder"_s)), sent);
        QCOMPARE(toasts.size(), 1);
        if (sent) {
            QCOMPARE(toasts.first().first().toString(), u"The action was submitted"_s);
            QCOMPARE(sentActions().size(), 1);
            // The whole object is compared, so an extra or missing key fails. Empty notes are
            // expected as an empty string under "notes", not as an absent key.
            QCOMPARE(sentActions().first(), (QJsonObject{{u"module"_s, u"customer"_s}, {u"action"_s, u"SendReminder"_s},
                                                         {u"itemId"_s, u"CUST-0002"_s}, {u"notes"_s, notes}}));
        } else {
            QCOMPARE(toasts.first().first().toString(), u"The maximum length is 1000"_s);
            QVERIFY(sentActions().isEmpty());
        }
        // Holds in both cases: a refused text stays for the user to shorten, and an accepted one
        // is not cleared by sending.
        QCOMPARE(actions->state().notes, notes);
        QVERIFY(!actions->state().isLoading);
    }

    void refusedActionKeepsTheNotes()
    {
        const auto actions = cubit();
        QSignalSpy toasts(actions.get(), &ListingActionsCubit::toastRequested);
        QSignalSpy submitted(actions.get(), &ListingActionsCubit::actionSubmitted);
        actions->updateNotes(u"Please call first"_s);
        actions->submit(u"Archive"_s);
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), u"Unknown action: Archive"_s);
        // The toast has arrived by now, so the attempt is over: a refusal must not be announced as
        // a submitted action as well.
        QCOMPARE(submitted.size(), 0);
        QCOMPARE(actions->state().notes, u"Please call first"_s);
        QVERIFY(!actions->state().isLoading);
    }

    void acceptedActionIsReportedOnce()
    {
        const auto actions = cubit();
        QList<bool> loading;
        // Records the flag at each state change. The connection ends with the cubit, although its
        // context object, the test, lives on.
        connect(actions.get(), &ListingActionsCubit::stateChanged, this,
                [&] { loading.append(actions->state().isLoading); });
        QSignalSpy submitted(actions.get(), &ListingActionsCubit::actionSubmitted);
        actions->submit(u"PrintPDF"_s);
        QTRY_COMPARE(submitted.size(), 1);
        // Exactly two changes are expected, busy and then idle, and the second must have happened
        // by the time actionSubmitted is seen.
        QCOMPARE(loading, (QList<bool>{true, false}));
    }

    void savingTheDocumentSaysWhere_data()
    {
        QTest::addColumn<std::optional<QString>>("saved");
        QTest::addColumn<QString>("toast");
        QTest::newRow("saved") << std::optional(u"/home/sara/Downloads/statement.pdf"_s)
                               << u"File saved to /home/sara/Downloads/statement.pdf"_s;
        // The type is spelled out because QTest compares the type of each value with that of its
        // column, and a bare nullopt would not match.
        QTest::newRow("not saved") << std::optional<QString>() << u"The file was not saved"_s;
    }
    void savingTheDocumentSaysWhere()
    {
        QFETCH(std::optional<QString>, saved);
        QFETCH(QString, toast);
        m_saveAnswer = saved;
        auto document = std::make_shared<FakePdfDocument>();
        const auto page = details(document);
        QSignalSpy pageToasts(page.get(), &ListingDetailsController::toastRequested);
        QSignalSpy actionToasts(page->actions(), &ListingActionsCubit::toastRequested);
        // With no file yet, the page itself raises the toast and the saver is not called.
        waitForTask(page->onAction({u"DownloadPDF"_s, u"Download"_s}));
        QCOMPARE(pageToasts.size(), 1);
        QCOMPARE(pageToasts.first().first().toString(), u"The file is not ready yet"_s);
        QVERIFY(m_saved.isEmpty());

        document->file = u"/tmp/pdf-1.pdf"_s;
        waitForTask(page->onAction({u"DownloadPDF"_s, u"Download"_s}));
        QCOMPARE(m_saved, QStringList{u"/tmp/pdf-1.pdf"_s});
        // Once the file is there, the outcome of saving is announced by the page's cubit instead,
        // which is why two toast spies are needed.
        QCOMPARE(actionToasts.size(), 1);
        QCOMPARE(actionToasts.first().first().toString(), toast);
    }

    void detailsActionsGoWhereTheyBelong()
    {
        auto document = std::make_shared<FakePdfDocument>();
        const auto page = details(document);
        QCOMPARE(page->actionLabels(), (QStringList{u"Send a payment reminder"_s, u"Print"_s, u"Download"_s, u"Share"_s}));
        QSignalSpy actionPages(page.get(), &ListingDetailsController::actionPageRequested);
        QSignalSpy toasts(page.get(), &ListingDetailsController::toastRequested);
        // Actions are chosen by label and mapped back to their ids. This early attempt must not
        // reach the PDF: the calls compared below hold a single "share".
        page->chooseAction(u"Share"_s); // not ready
        QTRY_COMPARE(toasts.size(), 1);
        document->file = u"/tmp/pdf-2.pdf"_s;
        page->chooseAction(u"Share"_s);
        QTRY_COMPARE(document->calls, QStringList{u"share"_s});
        page->chooseAction(u"Print"_s); // a server action on the details page
        page->chooseAction(u"Send a payment reminder"_s);
        // A label that matches no action is ignored, so the count of requested pages stays at two.
        page->chooseAction(u"Nothing of that name"_s);
        QTRY_COMPARE(actionPages.size(), 2);
        QCOMPARE(actionPages.at(0), (QVariantList{u"PrintPDF"_s, u"Print"_s}));
        QCOMPARE(actionPages.at(1), (QVariantList{u"SendReminder"_s, u"Send a payment reminder"_s}));
        QCOMPARE(page->title(), u"Customer"_s);
        QCOMPARE(page->rowId(), u"CUST-0002"_s);
    }

    void nothingOpensWhileAnActionIsSent()
    {
        // The slow answer keeps the submission open long enough for the Print choice below to fall
        // inside it.
        m_fixture.site.script("POST", ActionPath, {FakeResponse::envelope(QJsonObject()).delayedBy(300ms)});
        const auto page = details(std::make_shared<FakePdfDocument>());
        QSignalSpy actionPages(page.get(), &ListingDetailsController::actionPageRequested);
        QSignalSpy submitted(page->actions(), &ListingActionsCubit::actionSubmitted);
        page->actions()->updateNotes(u"Reminded by phone"_s);
        page->actions()->submit(u"SendReminder"_s);
        QTRY_VERIFY(page->actions()->state().isLoading);
        page->chooseAction(u"Print"_s);
        QTRY_COMPARE(submitted.size(), 1);
        // The choice made during sending is dropped, not queued: no page opens when the submission
        // ends, and Print has to be chosen again.
        QCOMPARE(actionPages.size(), 0);
        page->chooseAction(u"Print"_s);
        QTRY_COMPARE(actionPages.size(), 1);
        // The note stays for the next action opened from this page.
        QCOMPARE(page->actions()->state().notes, u"Reminded by phone"_s);
    }

    void rowWithoutIdOffersNoServerAction()
    {
        const auto page = details(std::make_shared<FakePdfDocument>(), std::nullopt);
        // Print disappears together with the reminder, because on this page it is a server action
        // too and would have no item id to send.
        QCOMPARE(page->actionLabels(), (QStringList{u"Download"_s, u"Share"_s}));
    }

    void linkPagePrintsAndReturnsToTheViewer()
    {
        auto document = std::make_shared<FakePdfDocument>();
        // With this pair of flags, false and then true, the page opens on its viewer. The
        // document's file is never set here, yet download and share are expected to reach it.
        LinkDetailsController page(m_fixture.site.url(u"/files/ACC-SINV-2024-00001.pdf"_s), u"Invoice"_s, false,
                                   {{u"DownloadPDF"_s, u"Download"_s}, {u"SharePDF"_s, u"Share"_s}, {u"PrintPDF"_s, u"Print"_s},
                                    {u"Other"_s, u"Other"_s}},
                                   true, document);
        QVERIFY(page.showsViewer());
        QList<bool> shownWhilePrinting;
        // The recorded value is false just when the viewer is hidden and isPrinting is true. It
        // has to be taken during the print, since the viewer is back once the task ends.
        document->whilePrinting = [&] { shownWhilePrinting.append(page.showsViewer() || !page.isPrinting()); };
        waitForTask(page.onAction(u"PrintPDF"_s));
        QCOMPARE(shownWhilePrinting, QList<bool>{false});
        QVERIFY(page.showsViewer());
        waitForTask(page.onAction(u"DownloadPDF"_s));
        waitForTask(page.onAction(u"SharePDF"_s));
        waitForTask(page.onAction(u"Other"_s));
        // Here Print goes straight to the PDF, unlike on the details page, and the unknown "Other"
        // adds no call.
        QCOMPARE(document->calls, (QStringList{u"print"_s, u"download"_s, u"share"_s}));
    }

    void linkPageWithoutViewerPrintsUntilShown()
    {
        auto document = std::make_shared<FakePdfDocument>();
        // The opposite pair of flags opens the page in its printing state, with no viewer to
        // return to.
        LinkDetailsController page(m_fixture.site.url(u"/files/a.pdf"_s), u"Invoice"_s, true,
                                   {{u"PrintPDF"_s, u"Print"_s}, {u"ShowInvoice"_s, u"View invoice"_s}}, false, document);
        QVERIFY(page.isPrinting());
        QVERIFY(!page.showsViewer());
        waitForTask(page.onAction(u"PrintPDF"_s));
        QVERIFY(!page.isPrinting());
        QVERIFY(!page.showsViewer()); // still "printing" until the invoice is asked for
        // Created after the print, so that just the change caused by asking for the invoice is
        // counted.
        QSignalSpy changed(&page, &LinkDetailsController::viewChanged);
        page.chooseAction(u"View invoice"_s);
        QTRY_VERIFY(page.showsViewer());
        QCOMPARE(changed.size(), 1);
    }
};

// Supplies main() and runs the slots. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestListingDetails)
#include "tst_listing_details.moc"
