#include "local_http_server.h"
#include "receipt_fixtures.h"
#include "wait_for.h"
#include "test_environment.h"

#include "app/core/app_localizations.h"
#include "file/download/file_download.h"
#include "pdf/headless_browser.h"
#include "pdf/print_dialog.h"
#include "pdf/print_error.h"
#include "pos_shared/printer_service.h"
#include "pos_shared/printer_session.h"
#include "pos_shared/template_value.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "test_folder.h"

#include <QBuffer>
#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPdfDocument>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <ctime>

Q_DECLARE_METATYPE(PrintedDocument)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
class FakeSession : public PrinterSession
{
public:
    QString userFullName() const override { return u"Sara Cashier"_s; }
    QString browserExecPath() const override { return path; }
    QCoro::Task<> updateBrowserExecPath(QString newPath) override
    {
        path = newPath;
        co_return;
    }

    QString path = u"/usr/bin/true"_s;
};

/// Records each page and writes a PDF stand-in holding the page, after a short wait so that prints overlap.
class FakeRenderer : public HtmlToPdfRenderer
{
public:
    QCoro::Task<> printToPdf(QString executablePath, QString html, QString pdfPath) override
    {
        pages << html;
        executables << executablePath;
        QTimer timer;
        timer.start(10ms);
        co_await timer;
        if (failure) {
            throw PrintError(*failure);
        }
        QFile file(pdfPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0) {
            throw PrintError(u"cannot write"_s);
        }
    }

    QStringList pages;
    QStringList executables;
    std::optional<QString> failure;
};

/// Reads the document when it is asked to print it, as the real dialog does, and answers `result`.
class FakeDialog : public PrintDialog
{
public:
    QCoro::Task<bool> print(QString pdfPath, QString document) override
    {
        QFile file(pdfPath);
        if (!file.open(QIODevice::ReadOnly)) {
            throw PrintError(u"cannot read"_s);
        }
        paths << pdfPath;
        documents << file.readAll();
        documentTitles << document;
        if (readPdf) {
            QPdfDocument pdf;
            pdf.load(pdfPath);
            pageCount = pdf.pageCount();
            pageSize = pdf.pagePointSize(0);
            pageText = pdf.getAllText(0).text();
            firstPage = pdf.render(0, QSize(595, 842));
        }
        co_return result;
    }

    bool result = true;
    bool readPdf = false;
    QStringList paths;
    QList<QByteArray> documents;
    QStringList documentTitles;
    int pageCount = 0;
    QSizeF pageSize;
    QString pageText;
    QImage firstPage;
};

ReceiptSale sale()
{
    ReceiptSale sale = receiptSale(TransactionType::Sales, {receiptLine(u"ITEM-1"_s, 10, 1), receiptLine(u"ITEM-2"_s, 10, 2),
                                                            receiptLine(u"ITEM-3"_s, 10, 3)});
    sale.transaction.serverId = u"ACC-SINV-0042"_s;
    return sale;
}

QCoro::Task<bool> printReceipt(PrinterService &service, const ReceiptSale &sale, const QString &source)
{
    return service.printTransactionReceipt(*sale.cart, sale.customer, false, false, source, sale.transaction);
}

/// A red square picture in PNG.
QByteArray redPicture()
{
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

/// Where a printed page shows red.
QRect redArea(const QImage &rendered)
{
    const QImage page = rendered.convertToFormat(QImage::Format_RGB32);
    QRect red;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (QColor(page.pixel(x, y)) == QColor(Qt::red)) {
                red |= QRect(x, y, 1, 1);
            }
        }
    }
    return red;
}

const QString ReceiptTemplate = u"<h1>{{customer_name}}</h1>{{#items}}<p>{{id}} x {{qty}} = {{line_total}}</p>{{/items}}"
                                "<p>Total {{grand_total}} {{user_full_name}} {{transaction_type}}</p>"_s;
} // namespace

class TestPrinterService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "Asia/Riyadh");
        ::tzset();
        m_environment = std::make_unique<TestEnvironment>();
    }

    void cleanupTestCase() { m_environment.reset(); }

    void printsTheReceiptPageAndReturnsTheDialogsResult_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::newRow("sent to a printer") << true;
        QTest::newRow("cancelled") << false;
    }

    void printsTheReceiptPageAndReturnsTheDialogsResult()
    {
        QFETCH(bool, sent);
        Fixture fixture;
        fixture.dialog.result = sent;
        const bool result = runToEnd(printReceipt(fixture.service, sale(), ReceiptTemplate));
        QCOMPARE(result, sent);
        QCOMPARE(fixture.renderer.executables, QStringList{u"/usr/bin/true"_s});
        const QString page = fixture.renderer.pages.value(0);
        QVERIFY(page.startsWith(u"<html lang=\"en\" dir=\"ltr\">"_s));
        QVERIFY(page.contains(u"<title>ACC-SINV-0042</title>"_s));
        QVERIFY(page.contains(u"<h1>Tom &amp; Jerry</h1><p>ITEM-1 x 1.0 = 10.00</p>"_s));
        QVERIFY(page.contains(u"<p>Total 60.00 Sara Cashier Sales - Sales</p>"_s));
        QCOMPARE(fixture.dialog.documentTitles, QStringList{u"Receipt ACC-SINV-0042"_s});
        QCOMPARE(fixture.dialog.documents.value(0), page.toUtf8());
        // The print's own file is gone once the dialog is done with it.
        QVERIFY(!QFileInfo::exists(fixture.dialog.paths.value(0)));
    }

    void titleFallsBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<QString>("localId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("document");
        QTest::newRow("server id") << u"en"_s << u"ACC-1"_s << u"POS-1"_s << u"ACC-1"_s << u"Receipt ACC-1"_s;
        QTest::newRow("local id") << u"en"_s << u""_s << u"POS-1"_s << u"POS-1"_s << u"Receipt POS-1"_s;
        QTest::newRow("neither") << u"en"_s << u""_s << u""_s << u"Invoice"_s << u"Receipt"_s;
        QTest::newRow("neither, Arabic") << u"ar"_s << u""_s << u""_s << u"فاتورة"_s << u"إيصال"_s;
    }

    void titleFallsBack()
    {
        QFETCH(QString, language);
        QFETCH(QString, serverId);
        QFETCH(QString, localId);
        QFETCH(QString, title);
        m_environment->localizations().updateLanguageAndReloadApp(language);
        const auto english = qScopeGuard([this] { m_environment->localizations().updateLanguageAndReloadApp(u"en"_s); });
        Fixture fixture;
        ReceiptSale input = sale();
        input.transaction.serverId = serverId.isEmpty() ? std::nullopt : std::optional(serverId);
        input.transaction.posTransactionId = localId.isEmpty() ? std::nullopt : std::optional(localId);
        QVERIFY(runToEnd(printReceipt(fixture.service, input, u""_s)));
        QVERIFY(fixture.renderer.pages.value(0).contains(u"<title>"_s + title + u"</title>"_s));
        QTEST(fixture.dialog.documentTitles.value(0), "document");
    }

    void dialogTitlesNameTheDocumentInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<PrintedDocument>("document");
        QTest::addColumn<QString>("title");
        const QString sale = u"SINV-26-000001"_s;
        QTest::newRow("receipt") << u"en"_s << PrintedDocument{PrintedDocument::Receipt, sale}
                                 << u"Print — Receipt SINV-26-000001"_s;
        QTest::newRow("delivery note") << u"en"_s << PrintedDocument{PrintedDocument::DeliveryNote, sale}
                                       << u"Print — Delivery note SINV-26-000001"_s;
        QTest::newRow("shift report") << u"en"_s << PrintedDocument{PrintedDocument::ShiftReport, u"SHIFT-7"_s}
                                      << u"Print — Shift report SHIFT-7"_s;
        QTest::newRow("pick slip") << u"en"_s << PrintedDocument{PrintedDocument::PickSlip, u"SO-9"_s}
                                   << u"Print — Pick slip SO-9"_s;
        QTest::newRow("Arabic receipt") << u"ar"_s << PrintedDocument{PrintedDocument::Receipt, sale}
                                        << u"طباعة — إيصال SINV-26-000001"_s;
        QTest::newRow("Arabic delivery note") << u"ar"_s << PrintedDocument{PrintedDocument::DeliveryNote, sale}
                                              << u"طباعة — إذن التسليم SINV-26-000001"_s;
        QTest::newRow("Arabic shift report") << u"ar"_s << PrintedDocument{PrintedDocument::ShiftReport, u"SHIFT-7"_s}
                                             << u"طباعة — تقرير الوردية SHIFT-7"_s;
        QTest::newRow("Arabic pick slip") << u"ar"_s << PrintedDocument{PrintedDocument::PickSlip, u"SO-9"_s}
                                          << u"طباعة — قائمة الالتقاط SO-9"_s;
    }

    void dialogTitlesNameTheDocumentInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(PrintedDocument, document);
        m_environment->localizations().updateLanguageAndReloadApp(language);
        const auto english = qScopeGuard([this] { m_environment->localizations().updateLanguageAndReloadApp(u"en"_s); });
        QTEST(printDialogTitle(document.title()), "title");
    }

    void xmlIsPrintedWithoutThePage()
    {
        Fixture fixture;
        const QString source = u"\n <document>{{grand_total}}</document>"_s;
        QVERIFY(runToEnd(printReceipt(fixture.service, sale(), source)));
        QCOMPARE(fixture.renderer.pages, QStringList{u"\n <document>60.00</document>"_s});
    }

    void pickSlipPrintsUnderTheOrderId()
    {
        Fixture fixture;
        const POSCart cart({receiptLine(u"A1"_s, 10, 2)});
        DraftInvoiceOut draft;
        draft.invoiceId = u"SO-9"_s;
        draft.netTotal = 100;
        const QString source = u"{{#items}}{{item_code}}:{{qty}}{{^location}} (no location){{/location}}{{/items}} "
                               "{{net_total}}"_s;
        QVERIFY(runToEnd(fixture.service.printPickingSlipReceipt(cart, u"Ann"_s, draft, u"Main POS"_s, source)));
        QVERIFY(fixture.renderer.pages.value(0).contains(u"<title>SO-9</title>"_s));
        QCOMPARE(fixture.dialog.documentTitles, QStringList{u"Pick slip SO-9"_s});
        QVERIFY(fixture.renderer.pages.value(0).contains(u"A1:2.0 (no location) 100.0"_s));
    }

    void overlappingPrintsUseTheirOwnFiles()
    {
        Fixture fixture;
        const ReceiptSale first = sale();
        ReceiptSale second = sale();
        second.customer.title = u"Second customer"_s;
        auto both = [&]() -> QCoro::Task<> {
            auto one = printReceipt(fixture.service, first, ReceiptTemplate);
            auto other = printReceipt(fixture.service, second, ReceiptTemplate);
            co_await std::move(one);
            co_await std::move(other);
        };
        runToEnd(both());
        QCOMPARE(fixture.dialog.paths.size(), 2);
        QCOMPARE_NE(fixture.dialog.paths[0], fixture.dialog.paths[1]);
        QVERIFY(fixture.dialog.documents[0].contains("Tom &amp; Jerry"));
        QVERIFY(fixture.dialog.documents[1].contains("Second customer"));
    }

    void failuresReachTheCaller()
    {
        Fixture fixture;
        QVERIFY_THROWS_EXCEPTION(TemplateError, runToEnd(printReceipt(fixture.service, sale(), u"{{#items}}"_s)));
        fixture.renderer.failure = u"browser gone"_s;
        QVERIFY_THROWS_EXCEPTION(PrintError, runToEnd(printReceipt(fixture.service, sale(), u""_s)));
        fixture.session.path.clear();
        QVERIFY_THROWS_EXCEPTION(PrintError, runToEnd(fixture.service.printInHeadlessBrowser(u"<p/>"_s, {})));
        QCOMPARE(fixture.dialog.paths.size(), 0);
    }

    void unusableTemplatesFailThePrintInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("detail");
        QTest::newRow("broken") << u"{{#items}}"_s << u"Unclosed section \"items\" at line 1"_s;
        QTest::newRow("nested too deep") << QString(u"{{#items}}"_s).repeated(10000)
                                         << u"Sections are nested more than 64 levels deep at line 1"_s;
        QTest::newRow("too much work") << QString(u"{{#items}}"_s).repeated(20) + QString(u"{{/items}}"_s).repeated(20)
                                       << u"The template takes more than 5000000 steps to render"_s;
    }

    void unusableTemplatesFailThePrintInTheUsersLanguage()
    {
        QFETCH(QString, source);
        QFETCH(QString, detail);
        Fixture fixture;
        const QString expected = m_environment->localizations().translate(u"print_template_error"_s) + u'\n' + detail;
        try {
            runToEnd(printReceipt(fixture.service, sale(), source));
            QFAIL("printed");
        } catch (const TemplateError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), expected);
        }
        try {
            runToEnd(fixture.service.printPickingSlipReceipt(*sale().cart, u"Tom"_s, {}, u"POS-1"_s, source));
            QFAIL("printed");
        } catch (const TemplateError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), expected);
        }
        QVERIFY(fixture.renderer.pages.isEmpty());
        QVERIFY(fixture.dialog.paths.isEmpty());
    }

    void printPdfReturnsTheDialogsResult()
    {
        Fixture fixture;
        TestFolder folder;
        const QString path = folder.filePath(u"invoice.pdf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
        file.close();
        QVERIFY(runToEnd(fixture.service.printPdf(path, {PrintedDocument::Invoice, u"ACC-1"_s})));
        fixture.dialog.result = false;
        QVERIFY(!runToEnd(fixture.service.printPdf(path, {PrintedDocument::Invoice, u"ACC-1"_s})));
        QCOMPARE(fixture.dialog.documentTitles, QStringList(2, u"Invoice ACC-1"_s));
        QVERIFY(PrinterService::preferPdfPrinting());
    }

    void isReady()
    {
        Fixture fixture;
        TestFolder folder;
        const QString path = folder.filePath(u"chrome"_s);
        fixture.session.path = path;
        QVERIFY(!fixture.service.isReady());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(fixture.service.isReady());
        fixture.session.path.clear();
        QVERIFY(!fixture.service.isReady());
    }

    void setupFindsTheSystemBrowser()
    {
        Fixture fixture;
        fixture.session.path.clear();
        QList<double> progress;
        runToEnd(fixture.service.setupRequirements([&](double value) { progress << value; }));
        QCOMPARE(fixture.session.path, PrinterService::findSystemBrowser());
        QVERIFY(fixture.service.isReady());
        QCOMPARE(progress, QList<double>{1.0});
    }

    void downloadFraction()
    {
        QCOMPARE(::downloadFraction(50, 200), std::optional(0.25));
        QCOMPARE(::downloadFraction(200, 200), std::optional(1.0));
        QCOMPARE(::downloadFraction(50, -1), std::nullopt);
        QCOMPARE(::downloadFraction(0, 0), std::nullopt);
    }

    void setupDownloadsTheBrowser_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<bool>("rightChecksum");
        QTest::addColumn<bool>("stored");
        QTest::newRow("downloaded and checked") << 200 << true << true << true;
        QTest::newRow("no length") << 200 << false << true << true;
        QTest::newRow("wrong checksum") << 200 << true << false << false;
        QTest::newRow("server error") << 500 << true << true << false;
    }

    void setupDownloadsTheBrowser()
    {
        QFETCH(int, status);
        QFETCH(bool, withLength);
        QFETCH(bool, rightChecksum);
        QFETCH(bool, stored);
        const QByteArray browser = QByteArray(200 * 1024, 'b');
        LocalHttpServer server;
        server.answer("/browser", {status, browser, "application/octet-stream", withLength, {}});
        const QByteArray checksum = rightChecksum ? QCryptographicHash::hash(browser, QCryptographicHash::Sha256).toHex()
                                                  : QByteArray(64, '0');
        Fixture fixture({server.url(u"/browser"_s), checksum, 5s});
        fixture.session.path.clear();
        const QByteArray path = qgetenv("PATH");
        TestFolder emptyFolder;
        qputenv("PATH", emptyFolder.path().toLocal8Bit()); // a machine without a browser
        QList<double> progress;
        bool failed = false;
        try {
            runToEnd(fixture.service.setupRequirements([&](double value) { progress << value; }));
        } catch (const std::runtime_error &) {
            failed = true;
        }
        qputenv("PATH", path);

        const QString target = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/headless-browser"_s;
        QCOMPARE(failed, !stored);
        QCOMPARE(fixture.session.path, stored ? target : QString());
        QCOMPARE(QFileInfo::exists(target), stored);
        QCOMPARE(server.requests(), QList<QByteArray>{"/browser"});
        if (stored) {
            QVERIFY(QFileInfo(target).isExecutable());
            // Only fractions from 0 to 1 arrive, also while the total is unknown.
            QVERIFY(std::is_sorted(progress.begin(), progress.end()));
            QVERIFY(std::all_of(progress.begin(), progress.end(), [](double value) { return value >= 0 && value <= 1; }));
            if (withLength) {
                QCOMPARE(progress.last(), 1.0);
            }
            QFile::remove(target);
        }
        const auto &records = m_environment->logHistory().records();
        QVERIFY(std::any_of(records.begin(), records.end(), [](const LogRecord &record) {
            return record.loggerName == "Printer Service"_L1
                   && record.message.startsWith("Downloading Chrome binaries in directory: "_L1);
        }));
    }

    void setupWithoutBrowserOrDownloadFails()
    {
        Fixture fixture;
        fixture.session.path.clear();
        const QByteArray path = qgetenv("PATH");
        TestFolder emptyFolder;
        qputenv("PATH", emptyFolder.path().toLocal8Bit());
        QVERIFY_THROWS_EXCEPTION(PrintError, runToEnd(fixture.service.setupRequirements([](double) {})));
        qputenv("PATH", path);
        QVERIFY(fixture.session.path.isEmpty());
    }

    void printsARealReceiptThroughTheBrowser()
    {
        const QString chromium = PrinterService::findSystemBrowser();
        QVERIFY2(!chromium.isEmpty(), "chromium is missing: run scripts/setup");
        // A logo that arrives late: the page has loaded only once it is there.
        LocalHttpServer server;
        server.answer("/logo.png", {200, redPicture(), "image/png", true, 300ms});

        HeadlessBrowser browser;
        FakeSession session;
        session.path = chromium;
        FakeDialog dialog;
        dialog.readPdf = true;
        QNetworkAccessManager network;
        PrinterService service({session, browser, dialog, m_environment->localizations(), network}, {});
        const QString source = u"<img src=\""_s + server.url(u"/logo.png"_s).toString()
                               + u"\" style=\"width:200px;height:200px\">"_s + ReceiptTemplate
                               + u"<script>document.write('<p>scripted & done</p>')</script>"_s;
        QVERIFY(runToEnd(printReceipt(service, sale(), source)));

        QCOMPARE(dialog.pageCount, 1);
        // 8.27 × 11.7 inches in points.
        QVERIFY(qAbs(dialog.pageSize.width() - 595.44) < 0.5 && qAbs(dialog.pageSize.height() - 842.4) < 0.5);
        QVERIFY2(dialog.pageText.contains(u"Tom & Jerry"_s), qPrintable(dialog.pageText));
        QVERIFY(!dialog.pageText.contains(u"&amp;"_s));
        QVERIFY(dialog.pageText.contains(u"ITEM-3 x 3.0 = 30.00"_s));
        QVERIFY(dialog.pageText.contains(u"Total 60.00 Sara Cashier Sales - Sales"_s));
        QVERIFY(dialog.pageText.contains(u"scripted & done"_s));
        QCOMPARE(server.requests(), QList<QByteArray>{"/logo.png"});
        // The late logo is on the page at its styled size (200 px are 150 points), inside the margins.
        const QRect red = redArea(dialog.firstPage);
        QVERIFY2(qAbs(red.width() - 150) <= 2 && qAbs(red.height() - 150) <= 2, qPrintable(QDebug::toString(red)));
        QVERIFY(red.top() >= 26);
        // The shipped stylesheet centres the container: unstyled, the logo would sit at the margin.
        QVERIFY2(red.left() > 80, qPrintable(QDebug::toString(red)));

        // The same browser prints again.
        QVERIFY(runToEnd(printReceipt(service, sale(), u"<p>again</p>"_s)));
        QVERIFY(dialog.pageText.contains(u"again"_s));
    }

    void workStartedAfterLoadingIsWaitedFor()
    {
        const QString chromium = PrinterService::findSystemBrowser();
        QVERIFY2(!chromium.isEmpty(), "chromium is missing: run scripts/setup");
        // Once the page has loaded, its script asks the company's server for more of the receipt, which
        // it adds a moment after it arrives: the request is still on its way when the page is otherwise
        // ready, so the print waits until the network has been idle for a while.
        LocalHttpServer server;
        server.answer("/late.js",
                      {200, "setTimeout(() => document.body.insertAdjacentHTML('beforeend', '<p>added late</p>'), 150);",
                       "text/javascript", true, 600ms});
        HeadlessBrowser browser;
        FakeSession session;
        session.path = chromium;
        FakeDialog dialog;
        dialog.readPdf = true;
        QNetworkAccessManager network;
        PrinterService service({session, browser, dialog, m_environment->localizations(), network}, {});
        const QString source = u"<p>receipt</p><script>addEventListener('load', () => setTimeout(() => {"
                               "const script = document.createElement('script'); script.src = '"_s
                               + server.url(u"/late.js"_s).toString()
                               + u"'; document.body.append(script); }, 0));</script>"_s;
        QVERIFY(runToEnd(printReceipt(service, sale(), source)));
        QCOMPARE(server.requests(), QList<QByteArray>{"/late.js"});
        QVERIFY2(dialog.pageText.contains(u"added late"_s), qPrintable(dialog.pageText));
    }

    void browserFailuresAreClear()
    {
        HeadlessBrowser browser;
        TestFolder folder;
        try {
            runToEnd(browser.printToPdf(folder.filePath(u"missing"_s), u"<p/>"_s, folder.filePath(u"x.pdf"_s)));
            QFAIL("no error");
        } catch (const PrintError &error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(u"is missing or cannot be run"_s));
        }
        // A program that is no browser ends without naming a DevTools address.
        try {
            runToEnd(browser.printToPdf(u"/bin/false"_s, u"<p/>"_s, folder.filePath(u"x.pdf"_s)));
            QFAIL("no error");
        } catch (const PrintError &error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(u"ended before it was ready"_s));
        }
    }

private:
    struct Fixture {
        explicit Fixture(BrowserDownloadSettings download = {})
            : service({session, renderer, dialog, *AppLocalizations::instance(), network}, std::move(download))
        {
        }

        FakeSession session;
        FakeRenderer renderer;
        FakeDialog dialog;
        QNetworkAccessManager network;
        PrinterService service;
    };

    std::unique_ptr<TestEnvironment> m_environment;
};

QTEST_MAIN(TestPrinterService)
#include "tst_printer_service.moc"
