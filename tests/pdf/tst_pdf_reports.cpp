// PDF reports against loopback sites: the one GET and its headers, the error answers, the token only for
// the signed-in site, and the controller's states, printing, sharing, saving and private files.

#include "api/json/json_reader.h"
#include "api/site_origin.h"
#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "file/file_dialogs.h"
#include "file/file_sharer.h"
#include "pdf/pdf_client.h"
#include "pdf/pdf_widget_controller.h"
#include "pdf/print_dialog.h"
#include "pdf/print_error.h"

#include "fake_site.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
const QString ReportPath = u"/api/method/vexa_pos.api.customer_statement"_s;
// The body is 19 bytes of text followed by 50,000 times 's', 50,019 bytes in all. The tests
// compare it whole, so a download or a copy that loses its tail fails.
const QByteArray Pdf = QByteArray("%PDF-1.4 statement ") + QByteArray(50'000, 's');

// A file that cannot be opened reads as empty. Since Pdf is not empty, comparing the result with
// it fails for a missing file as well as for a wrong one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds an error body with its fields at the top level and "data" set to null. The flag decides
// how the client reads it: with "developer_message" it becomes an ApiFailure, without it the
// reader throws JsonTypeError.
FakeResponse pdfError(int status, bool withDeveloperMessage)
{
    QJsonObject body{{u"data"_s, QJsonValue()}, {u"message"_s, u"No statement for this customer"_s},
                     {u"error_code"_s, u"NoStatement"_s}};
    if (withDeveloperMessage) {
        body.insert(u"developer_message"_s, u"statement query was empty"_s);
    }
    return FakeResponse::raw(status, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
}

// Stands in for the system dialog and finishes without suspending. The path and job name are
// recorded before the failure check, so a print that throws still appears in both lists.
class FakePrintDialog : public PrintDialog
{
public:
    QCoro::Task<bool> print(QString pdfPath, QString jobName) override
    {
        printed << pdfPath;
        jobs << jobName;
        if (failure) {
            // Thrown inside a coroutine, the error is kept in the task and rethrown to whoever
            // awaits it, not to the caller of print().
            throw PrintError(u"The printer is on fire"_s);
        }
        co_return true;
    }
    QStringList printed;
    QStringList jobs;
    bool failure = false;
};

class FakeSharer : public FileSharer
{
public:
    // A refused share is reported by returning false, whereas the print fake reports its failure
    // by throwing. The path is recorded either way.
    QCoro::Task<bool> share(QString path) override
    {
        shared << path;
        co_return accepts;
    }
    QStringList shared;
    bool accepts = true;
};

// Both answers are nullopt, as when a user cancels, so no test can stop at a real file dialog. The
// download test gets its copy through the downloads folder given to the controller.
class NoFileDialogs : public FileDialogs
{
public:
    QCoro::Task<std::optional<QString>> saveFilePath(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> directoryPath() override { co_return std::nullopt; }
};
} // namespace

class TestPdfReports : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test by init() and dropped by cleanup(), so downloads() and translated()
    // may be called only between the two.
    std::unique_ptr<TestEnvironment> m_environment;
    FakeSite m_site;
    FakeSite m_elsewhere;
    FakePrintDialog m_printDialog;
    FakeSharer m_sharer;
    NoFileDialogs m_fileDialogs;

    [[nodiscard]] PdfClient client() const { return PdfClient(m_site.url(), u"tok-123"_s); }
    // Only the path is built here and the folder is not created. One test relies on its absence,
    // another puts a plain file in its place.
    [[nodiscard]] QString downloads() const { return QDir(m_environment->tempPath()).filePath(u"Downloads"_s); }

    // The controller works on the fixture's own fakes, so a test can read what they recorded or
    // switch them to failing after the controller is built. They are members and outlive the
    // controllers, which are locals of the tests.
    std::unique_ptr<PdfWidgetController> controller(bool autoPrint = false)
    {
        return std::make_unique<PdfWidgetController>(
            client(), m_site.url(ReportPath),
            PdfWidgetController::Services{m_printDialog, m_sharer, m_fileDialogs, downloads()}, autoPrint);
    }

    [[nodiscard]] QString translated(const QString &key) const { return m_environment->localizations().translate(key); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_site.start());
        QVERIFY(m_elsewhere.start());
    }

    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_environment->closeErrorDialogsWhenShown();
        m_site.reset();
        m_elsewhere.reset();
        // Assigning a new object empties the records and restores the default flags, so a failure
        // switched on in one test does not carry over to the next.
        m_printDialog = FakePrintDialog();
        m_sharer = FakeSharer();
    }

    void cleanup() { m_environment.reset(); }

    void theReportIsOneGetWithThreeHeaders()
    {
        m_site.script("GET", ReportPath, {FakeResponse::raw(200, Pdf, "application/pdf")});
        const ApiResult<QByteArray> pdf = waitForTask(client().getBinaryFile(m_site.url(ReportPath)));
        QVERIFY(pdf);
        QCOMPARE(pdf->data, Pdf);
        // The request is copied out of the list, so the header checks below do not depend on the
        // temporary that requests() may return.
        const RecordedRequest request = m_site.requests().constFirst();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.header("Content-Type"), "application/json");
        QCOMPARE(request.header("Authorization"), "tok-123");
        QCOMPARE(request.header("Accept-Language"), "en");
        QVERIFY(!request.hasHeader("x-request-id"));
        QVERIFY(!request.hasHeader("x-client-name"));
    }

    void aLinkToAnotherSiteGoesWithoutTheToken()
    {
        // The client still belongs to m_site and holds its token; only the link points to the
        // second server. The download must succeed there without an Authorization header.
        m_elsewhere.script("GET", ReportPath, {FakeResponse::raw(200, Pdf, "application/pdf")});
        QVERIFY(waitForTask(client().getBinaryFile(m_elsewhere.url(ReportPath))));
        QVERIFY(!m_elsewhere.requests().constFirst().hasHeader("Authorization"));
        // A plain http link to an outside host ends in an exception, not in an ApiResult holding
        // an error.
        QVERIFY_THROWS_EXCEPTION(InsecureLinkError,
                                 waitForTask(client().getBinaryFile(QUrl(u"http://reports.example.com/r.pdf"_s))));
    }

    void errorAnswersAreReadAtTheTopLevel()
    {
        // The answers are used up in order, one per call: the complete body gives an ApiFailure,
        // the body without "developer_message" a JsonTypeError, and the HTML a JsonFormatError.
        m_site.script("GET", ReportPath,
                      {pdfError(404, true), pdfError(404, false), FakeResponse::raw(500, "<html>down</html>")});
        const ApiResult<QByteArray> refused = waitForTask(client().getBinaryFile(m_site.url(ReportPath)));
        QVERIFY(!refused);
        QCOMPARE(refused.error(), (ApiFailure{u"NoStatement"_s, u"No statement for this customer"_s}));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, waitForTask(client().getBinaryFile(m_site.url(ReportPath))));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, waitForTask(client().getBinaryFile(m_site.url(ReportPath))));
    }

    void theControllerShowsTheReportFromAPrivateFile_data()
    {
        QTest::addColumn<bool>("autoPrint");
        QTest::newRow("shown") << false;
        QTest::newRow("printed at once") << true;
    }

    void theControllerShowsTheReportFromAPrivateFile()
    {
        QFETCH(bool, autoPrint);
        m_site.script("GET", ReportPath, {FakeResponse::raw(200, Pdf, "application/pdf")});
        auto reports = controller(autoPrint);
        QCOMPARE(reports->status(), PdfWidgetController::Status::Initial);
        // The task is held, not awaited at once, because the Loading state can be seen only
        // between the start of the download and its end.
        auto loading = reports->getReportPDF();
        QCOMPARE(reports->status(), PdfWidgetController::Status::Loading);
        waitForTask(std::move(loading));
        QCOMPARE(reports->status(), PdfWidgetController::Status::Success);
        // Taken as a string now, because the checks after the controller is gone still need it.
        const QString path = reports->fileUrl().toLocalFile();
        QCOMPARE(contentOf(path), Pdf);
        QVERIFY(QFileInfo(path).fileName().startsWith(u"pdf-"_s));
        QVERIFY(path.startsWith(QDir::tempPath()));
        QVERIFY(!path.startsWith(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
        // No test code calls onPrint() here: with autoPrint the file has been printed once by the
        // time the loading task ends, otherwise not at all.
        QCOMPARE(m_printDialog.printed, autoPrint ? QStringList{path} : QStringList{});

        reports.reset(); // the screen closed
        QVERIFY(!QFileInfo::exists(path));
        // The folder that held the file must go too, not just the file.
        QVERIFY(!QFileInfo::exists(QFileInfo(path).path()));
    }

    void aFailureShowsItsMessageAndARetryLoadsAgain()
    {
        m_site.script("GET", ReportPath,
                      {pdfError(404, true), pdfError(404, false), FakeResponse::raw(200, Pdf, "application/pdf")});
        auto reports = controller();
        waitForTask(reports->getReportPDF());
        QCOMPARE(reports->status(), PdfWidgetController::Status::Error);
        QCOMPARE(reports->errorMessage(), u"No statement for this customer"_s);

        // A body of another shape is reported by the call wrapper, which shows its dialog.
        QSignalSpy dialogs(&m_environment->dialogs(), &AppDialogs::errorDialogRequested);
        // Here the exception does not leave the task: the controller ends in Error and one dialog
        // is requested. The spy was created after the first failure, so it counts this load alone.
        waitForTask(reports->getReportPDF());
        QCOMPARE(reports->status(), PdfWidgetController::Status::Error);
        QCOMPARE(dialogs.size(), 1);

        waitForTask(reports->getReportPDF());
        QCOMPARE(reports->status(), PdfWidgetController::Status::Success);
        // Three loads make three requests, so a retry asks the site again.
        QCOMPARE(m_site.requests().size(), 3);
    }

    void actionsWaitForTheFile()
    {
        m_site.script("GET", ReportPath, {FakeResponse::raw(200, Pdf, "application/pdf")});
        auto reports = controller();
        QSignalSpy toasts(reports.get(), &PdfWidgetController::toastRequested);
        // Nothing is loaded yet, so each of the three actions must answer with the
        // "file_not_ready" toast and leave the fakes and the downloads folder untouched.
        waitForTask(reports->onPrint());
        waitForTask(reports->onShare());
        waitForTask(reports->onDownload());
        QCOMPARE(toasts.size(), 3);
        for (const QList<QVariant> &toast : toasts) {
            QCOMPARE(toast.constFirst().toString(), translated(u"file_not_ready"_s));
        }
        QVERIFY(m_printDialog.printed.isEmpty());
        QVERIFY(m_sharer.shared.isEmpty());
        QVERIFY(!QFileInfo::exists(downloads()));
        // Drops the three early toasts so that the count below covers only the actions on the
        // loaded file.
        toasts.clear();

        waitForTask(reports->getReportPDF());
        const QString path = reports->fileUrl().toLocalFile();
        // The dialog is titled by the report, as its screen names it.
        reports->setDocumentTitle(u"ACC-SINV-2024-00101"_s);
        waitForTask(reports->onPrint());
        QCOMPARE(m_printDialog.printed, QStringList{path});
        QCOMPARE(m_printDialog.jobs, QStringList{u"ACC-SINV-2024-00101"_s});
        waitForTask(reports->onShare());
        QCOMPARE(m_sharer.shared, QStringList{path});
        waitForTask(reports->onDownload());
        const QString copy = QDir(downloads()).filePath(QFileInfo(path).fileName());
        QCOMPARE(contentOf(copy), Pdf);
        // Printing and sharing succeed silently; the single toast comes from the download and
        // names the copy's full path.
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.constFirst().constFirst().toString(), translated(u"file_saved_to"_s) + u' ' + copy);

        // Destroying the controller removes its private file, which must not take the downloaded
        // copy along.
        reports.reset();
        QVERIFY(QFileInfo::exists(copy)); // the user's copy stays
    }

    void failedActionsSaySo()
    {
        m_site.script("GET", ReportPath, {FakeResponse::raw(200, Pdf, "application/pdf")});
        auto reports = controller();
        waitForTask(reports->getReportPDF());
        QSignalSpy toasts(reports.get(), &PdfWidgetController::toastRequested);
        m_printDialog.failure = true;
        m_sharer.accepts = false;
        waitForTask(reports->onPrint());
        waitForTask(reports->onShare());
        QVERIFY(QFile(downloads()).open(QIODevice::WriteOnly)); // a file where the folder should be
        waitForTask(reports->onDownload());
        QStringList messages;
        for (const QList<QVariant> &toast : toasts) {
            messages << toast.constFirst().toString();
        }
        // The order follows the calls: a print that throws, a share that returns false and a save
        // whose folder cannot be made each give one toast, and no exception leaves the actions.
        QCOMPARE(messages, (QStringList{translated(u"file_not_printed"_s), translated(u"file_not_shared"_s),
                                        translated(u"file_not_saved"_s)}));
    }
};

QTEST_MAIN(TestPdfReports)
#include "tst_pdf_reports.moc"
