// The PDF report screen against a loopback site: the download with the user's token, the loading
// indicator, the pages with their zoom, the error with its retry, and printing and saving from the
// screen's actions, in both orientations, right to left and from the keyboard.

#include "app/core/app_localizations.h"
#include "app/core/application.h"
#include "app/core/instance_locator.h"
#include "app/core/toasts.h"
#include "file/file_dialogs.h"
#include "file/file_sharer.h"
#include "pdf/print_dialog.h"

#include "fake_site.h"
#include "memory_secure_store.h"
#include "notices_shown.h"
#include "test_environment.h"
#include "test_folder.h"
#include "test_waits.h"
#include "view_harness.h"
#include "wait_for_task.h"
#include "widget_views.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Serves both as the scripted path on the fake site and as the address given to the screen, so the
// two cannot drift apart.
const QString ReportPath = u"/files/statement-0001.pdf"_s;
// Compared with the whole Authorization header, so it must be sent exactly as it stands.
const QString Token = u"token key:secret"_s;

/// The screen as a caller opens it, with print and save in its bar.
const QByteArray ScreenQml = R"qml(
import QtQuick
import QtQuick.Controls
import VexaSell.Widgets
BasicPdfScreen {
    id: screen
    title: "Statement"
    actions: [
        AppBarButton {
            objectName: "printReport"
            text: qsTr("print")
            icon.source: "qrc:/assets/copy.svg"
            onClicked: screen.controller.print()
        },
        AppBarButton {
            objectName: "saveReport"
            text: qsTr("download")
            icon.source: "qrc:/assets/copy.svg"
            onClicked: screen.controller.download()
        }
    ]
})qml";

// Takes the place of the system's print dialog: it notes the file it was given and reports success
// at once, so no window waits for a user.
class FakePrintDialog : public PrintDialog
{
public:
    QCoro::Task<bool> print(QString pdfPath, QString) override
    {
        printed << pdfPath;
        co_return true;
    }
    // Emptied before each test, so its size is the number of prints in the current one.
    QStringList printed;
};

class FakeSharer : public FileSharer
{
public:
    QCoro::Task<bool> share(QString) override { co_return true; }
};

// Answers as a user who picks nothing. A save that depended on a path from here would get none, so
// the report has to reach the downloads folder without asking.
class NoFileDialogs : public FileDialogs
{
public:
    QCoro::Task<std::optional<QString>> saveFilePath(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> directoryPath() override { co_return std::nullopt; }
};

/// A report of three pages.
QByteArray threePages()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 1; page <= 3; ++page) {
        // The writer starts with its first page open, so a new one is begun only before pages 2
        // and 3; doing it for page 1 too would leave a blank page in front.
        if (page > 1) {
            writer.newPage();
        }
        painter.drawText(400, 400, u"Statement, page %1"_s.arg(page));
    }
    // Ending the painter writes the closing part of the PDF. Without it the buffer would be read
    // while the document is still incomplete.
    painter.end();
    return buffer.data();
}

// The body carries two texts, and the failure test expects the one under "message" on the screen,
// not the developer's.
FakeResponse notFound()
{
    const QJsonObject body{{u"data"_s, QJsonValue()},
                           {u"message"_s, u"No statement for this customer"_s},
                           {u"error_code"_s, u"NoStatement"_s},
                           {u"developer_message"_s, u"empty query"_s}};
    return FakeResponse::raw(404, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
}

// Lets the scene settle after the key, so callers can read properties on the next line.
void key(ViewHarness &harness, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&harness.window(), key, modifiers);
    harness.settle(50);
}

// Scene coordinates make items with different parents comparable, as the checks on the zoom corner
// and the retry gap need.
QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// An item without an accessible interface gives an empty name, so a comparison fails with a
// readable message instead of crashing.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = WidgetViews::accessibleOf(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Looks the view up on each call, so it may be used only once the report is shown; before that
// there is no pdfView.
qreal renderScale(ViewHarness &harness)
{
    return harness.find(u"pdfView"_s)->property("renderScale").toReal();
}
} // namespace

class TestPdfViews : public QObject
{
    Q_OBJECT

    // Saved reports go to the downloads folder in the home folder, which the standard paths' test mode
    // leaves as it is: the test gets a home of its own before anything reads it.
    TestFolder m_home;
    // Members are initialised in the order they are declared, so this must stay after m_home and
    // before m_environment. The result is kept because a failure can only be reported later, in
    // initTestCase().
    bool m_homeSet = qputenv("HOME", m_home.path().toLocal8Bit());
    TestEnvironment m_environment;
    MemorySecureStore m_secureStore;
    FakeSite m_site;
    // Shared with the locator, which hands it to the code under test while the tests read what was
    // printed.
    std::shared_ptr<FakePrintDialog> m_printDialog = std::make_shared<FakePrintDialog>();

private Q_SLOTS:
    // Runs once. The site must be listening before its address is used to log in, and the
    // downloads folder is checked first so that no test can write into the real home folder.
    void initTestCase()
    {
        QVERIFY(m_site.start());
        QVERIFY(m_homeSet);
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                 QDir(m_home.path()).filePath(u"Downloads"_s));
        InstanceLocator::instance().putOver<PrintDialog>(m_printDialog);
        InstanceLocator::instance().putOver<FileSharer>(std::make_shared<FakeSharer>());
        InstanceLocator::instance().putOver<FileDialogs>(std::make_shared<NoFileDialogs>());
        waitForTask(m_environment.application().logIn(u"pdf@example.com"_s, u"Pdf User"_s, m_site.url(), Token,
                                                      u"pdf"_s));
    }

    // Runs before every data row too, so the second row can again expect exactly one request and
    // one print.
    void init()
    {
        m_site.reset();
        m_printDialog->printed.clear();
    }

    // Runs even when a test stops at a failed check, so a failure in the Arabic row does not leave
    // its language to the next test.
    void cleanup()
    {
        m_environment.localizations().updateLanguageAndReloadApp(u"en"_s);
    }

    void theReportShowsZoomsPrintsAndSaves_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("language");
        QTest::newRow("landscape") << QSize(1280, 800) << u"en"_s;
        QTest::newRow("portrait, Arabic") << QSize(400, 800) << u"ar"_s;
    }

    void theReportShowsZoomsPrintsAndSaves()
    {
        QFETCH(QSize, window);
        QFETCH(QString, language);
        m_environment.localizations().updateLanguageAndReloadApp(language);
        // The delay holds the answer back long enough for the loading indicator to be seen before
        // the pages replace it.
        m_site.script("GET", ReportPath, {FakeResponse::raw(200, threePages(), "application/pdf").delayedBy(2s)});
        ViewHarness harness;
        harness.window().resize(window);
        QVERIFY(harness.loadData(ScreenQml, {{u"address"_s, ReportPath}}));
        harness.settle();
        QVERIFY(harness.find(u"pdfLoading"_s)->isVisible());
        QTRY_VERIFY(harness.find(u"pdfView"_s));
        QTRY_VERIFY(!harness.find(u"pdfLoading"_s)->isVisible());

        // One GET of the address on the signed-in site, with the user's token.
        QCOMPARE(m_site.requests().size(), 1);
        QCOMPARE(m_site.requests().constFirst().path, ReportPath);
        QCOMPARE(m_site.requests().constFirst().header("Authorization"), Token.toUtf8());

        // Zoom from the buttons and from the keyboard, within bounds.
        const qreal start = renderScale(harness);
        QVERIFY(harness.click(u"pdfZoomIn"_s));
        QCOMPARE(renderScale(harness), start * 1.25);
        harness.find(u"pdfView"_s)->forceActiveFocus();
        key(harness, Qt::Key_Minus, Qt::ControlModifier);
        key(harness, Qt::Key_Minus, Qt::ControlModifier);
        // Each step out multiplies by 0.8, the inverse of 1.25, so one step in and two out end at
        // 0.8 of the start.
        QCOMPARE(renderScale(harness), start * 1.25 * 0.8 * 0.8);
        key(harness, Qt::Key_0, Qt::ControlModifier);
        // Ctrl+0 goes to a scale of 1, whatever the scale was when the report opened.
        QCOMPARE(renderScale(harness), 1.0);
        // From 1.0, seven steps of 1.25 give about 4.77 and the eighth would give 5.96, so the
        // limit of 5 is reached there and the other twelve presses must not pass it.
        for (int step = 0; step < 20; ++step) {
            key(harness, Qt::Key_Equal, Qt::ControlModifier);
        }
        QCOMPARE(renderScale(harness), 5.0);
        QVERIFY(!harness.find(u"pdfZoomIn"_s)->isEnabled());
        QCOMPARE(accessibleName(harness.find(u"pdfZoomOut"_s)), localized(u"zoom_out"_s));

        // The zoom buttons sit at the end corner, mirrored in Arabic.
        const QRectF zoom = sceneRect(harness.find(u"pdfZoomIn"_s));
        // Both sides are booleans: in English the button must be in the right half, in any other
        // language of the table in the left.
        QCOMPARE(zoom.center().x() > window.width() / 2.0, language == u"en"_s);

        // Print and save from the bar, by keyboard.
        const NoticesShown toasts(m_environment.toasts());
        harness.find(u"printReport"_s)->forceActiveFocus(Qt::TabFocusReason);
        key(harness, Qt::Key_Return);
        QTRY_COMPARE(m_printDialog->printed.size(), 1);
        // The dialog is given a path, so the report must already be on disk when it is called.
        QVERIFY(QFileInfo::exists(m_printDialog->printed.constFirst()));
        key(harness, Qt::Key_Tab);
        QCOMPARE(harness.window().activeFocusItem(), harness.find(u"saveReport"_s));
        key(harness, Qt::Key_Space);
        // The saved copy is expected under the file name that was handed to the printer.
        const QString saved = QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                                  .filePath(QFileInfo(m_printDialog->printed.constFirst()).fileName());
        QTRY_VERIFY(QFileInfo::exists(saved));
        // The complete list is compared, so printing must not have shown a notice of its own.
        QTRY_COMPARE(toasts.messages(), QStringList{localized(u"file_saved_to"_s) + u' ' + saved});

        // Tab goes on to the pages, named by the screen; Page Down and Page Up turn them.
        key(harness, Qt::Key_Tab);
        QQuickItem *view = harness.find(u"pdfView"_s);
        QVERIFY(view->hasActiveFocus());
        QCOMPARE(accessibleName(view), u"Statement"_s);
        QCOMPARE(view->property("currentPage").toInt(), 0);
        key(harness, Qt::Key_PageDown);
        key(harness, Qt::Key_PageDown);
        // Pages count from 0, so the third press asks for one past the last, and the view must
        // stay on 2.
        key(harness, Qt::Key_PageDown);
        QTRY_COMPARE(view->property("currentPage").toInt(), 2);
        key(harness, Qt::Key_PageUp);
        QTRY_COMPARE(view->property("currentPage").toInt(), 1);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }

    void aFailureShowsTheMessageAndRetries()
    {
        // The answers are given in order: the first request fails and the retry gets the report.
        m_site.script("GET", ReportPath, {notFound(), FakeResponse::pdf(u"Statement"_s)});
        ViewHarness harness;
        QVERIFY(harness.loadData(ScreenQml, {{u"address"_s, ReportPath}}));
        // The error item may not exist yet while this is polled, so it is tested for null before
        // its visibility is read.
        QTRY_VERIFY(harness.find(u"pdfError"_s) && harness.find(u"pdfError"_s)->isVisible());
        QCOMPARE(harness.find(u"pdfErrorMessage"_s)->property("text").toString(), u"No statement for this customer"_s);
        QQuickItem *retry = harness.find(u"pdfRetry"_s);
        QCOMPARE(accessibleName(retry), localized(u"retry"_s));
        QCOMPARE(sceneRect(retry).top(), sceneRect(harness.find(u"pdfErrorMessage"_s)).bottom() + 10);
        // After a failure there is no view at all, not just a hidden one.
        QVERIFY(!harness.find(u"pdfView"_s));

        // Printing before there is a file says so.
        const NoticesShown toasts(m_environment.toasts());
        QVERIFY(harness.click(u"printReport"_s));
        QTRY_COMPARE(toasts.messages(), QStringList{localized(u"file_not_ready"_s)});
        // The request ends at the notice and never reaches the dialog.
        QVERIFY(m_printDialog->printed.isEmpty());

        retry->forceActiveFocus(Qt::TabFocusReason);
        // This is the keypad's Enter; the print button in the test above is pressed with Return.
        key(harness, Qt::Key_Enter);
        QTRY_VERIFY(harness.find(u"pdfView"_s));
        QVERIFY(!harness.find(u"pdfError"_s)->isVisible());
        // The failed load and the retry make two, so the attempt to print did not fetch the report
        // again.
        QCOMPARE(m_site.requests().size(), 2);
        VIEW_HARNESS_VERIFY_CLEAN(harness);
    }
};

// The macro creates the application object before the test object, so HOME changes after the
// application exists but before the first test function runs.
QTEST_MAIN(TestPdfViews)
#include "tst_pdf_views.moc"
