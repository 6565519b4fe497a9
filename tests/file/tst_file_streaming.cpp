// Server files streamed into a folder against two loopback sites (the signed-in one and another that
// records what reaches it): the names a server may give, the token only for the site, nothing left behind
// by a failed download, the view's controller, and saving the user's copies.

#include "api/call_cancellation.h"
#include "file/file_dialogs.h"
#include "file/file_sharer.h"
#include "file/download/file_names.h"
#include "file/saver_helper.h"
#include "file/download/stream_file_client.h"
#include "file/download/stream_file_controller.h"
#include "pdf/print_dialog.h"

#include "fake_site.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonObject>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Served and requested by most tests. Its last segment gives the saved file's name, so tests that
// pass x.pdf as the default still expect INV-0001.pdf in the folder.
const QString FilePath = u"/api/files/INV-0001.pdf"_s;
// 200,009 bytes: nine of header and 200,000 of filler, so a transfer can be cut or held part way
// through.
const QByteArray Pdf = QByteArray("%PDF-1.4 ") + QByteArray(200'000, 'p');

// A file that can't be opened reads as empty, so callers compare with content that isn't empty to
// tell a missing file from a good one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Every entry of the folder, hidden ones too.
QStringList entriesOf(const QString &folder)
{
    // Hidden entries count because a leftover partial file may have a dot name. Leaving out . and
    // .. lets an untouched folder give an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

// Lets a FakeResponse be a column of test data, as in aFailedDownloadLeavesNothingBehind. The
// macro has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(FakeResponse)

class TestFileStreaming : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test and destroyed after it. m_folder lies under its temporary path, so
    // no test sees another's files.
    std::unique_ptr<TestEnvironment> m_environment;
    FakeSite m_site;
    FakeSite m_elsewhere;
    QString m_folder;

    // Always set up with m_site's address and token, whichever host the link names. The temporary
    // client lives until the end of the full expression, so waiting for its task within the same
    // statement keeps it alive for the whole download.
    [[nodiscard]] StreamFileClient client() const { return StreamFileClient(m_site.url(), u"tok-123"_s); }

private Q_SLOTS:
    // Both servers are started once and serve every test; init() resets them in between. A failure
    // here makes Qt Test skip the tests.
    void initTestCase()
    {
        QVERIFY(m_site.start());
        QVERIFY(m_elsewhere.start());
    }

    // The environment has to come first, since the folder's path is taken from it. The sites are
    // reset so that request counts and scripted answers start fresh in each test.
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_site.reset();
        m_elsewhere.reset();
        m_folder = QDir(m_environment->tempPath()).filePath(u"files"_s);
        QVERIFY(QDir().mkpath(m_folder));
    }

    void cleanup() { m_environment.reset(); }

    void aFileNoApplicationOpensIsNotShared()
    {
        // The desktop names no application for PDF documents.
        const QString bin = QDir(m_environment->tempPath()).filePath(u"bin"_s);
        QVERIFY(QDir().mkpath(bin));
        QFile query(bin + u"/xdg-mime"_s);
        QVERIFY(query.open(QIODevice::WriteOnly));
        query.write("#!/bin/sh\nexit 0\n");
        query.close();
        // Without the execute permission the lookup through PATH would pass over this script and
        // find the system's own xdg-mime.
        QVERIFY(query.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // Put in front, the folder wins over the system's tool while other programs are still
        // found through the rest of PATH.
        qputenv("PATH", bin.toLocal8Bit() + ':' + path);
        // A failing QVERIFY returns from the test at once, so the guard is what puts PATH back on
        // every way out. The variable belongs to the process and would otherwise reach later
        // tests.
        const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
        QFile document(m_folder + u"/statement.pdf"_s);
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("%PDF-1.4\n");
        document.close();
        DesktopFileSharer sharer;
        QVERIFY(!waitForTask(sharer.share(document.fileName())));
    }

    void namesFromOutsideStayInTheFolder_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("name");
        const QByteArray attachment = "attachment; filename=\"report 1.pdf\"";
        // Sources are tried in order: the segment after "files" in the address, then an attachment
        // header, then the default. Here all three are present and the address wins.
        QTest::newRow("files segment wins") << u"https://x/api/files/abc.pdf"_s << attachment << u"d.pdf"_s << u"abc.pdf"_s;
        QTest::newRow("attachment name") << u"https://x/get"_s << attachment << u"d.pdf"_s << u"report 1.pdf"_s;
        QTest::newRow("inline is no name") << u"https://x/get"_s << QByteArray("inline; filename=x.pdf") << u"d.pdf"_s
                                           << u"d.pdf"_s;
        QTest::newRow("folders in the header") << u"https://x/get"_s << QByteArray("attachment; filename=\"../../x.pdf\"")
                                               << u"d.pdf"_s << u"x.pdf"_s;
        QTest::newRow("absolute header name") << u"https://x/get"_s << QByteArray("attachment; filename=/etc/passwd")
                                              << u"d.pdf"_s << u"passwd"_s;
        // After C++ escaping the header holds a\\..\\b.pdf, where each doubled backslash is one
        // escaped backslash of a quoted string. The name is thus a\..\b.pdf, and only the part
        // after the last backslash is kept, even where a backslash is no separator.
        QTest::newRow("backslashes") << u"https://x/get"_s << QByteArray("attachment; filename=\"a\\\\..\\\\b.pdf\"")
                                     << u"d.pdf"_s << u"b.pdf"_s;
        // The literal is split after \x7f because the b that follows is a hex digit and would be
        // read as part of the escape.
        QTest::newRow("control characters") << u"https://x/get"_s << QByteArray("attachment; filename=\"a\x01\x7f" "b.pdf\"")
                                            << u"d.pdf"_s << u"ab.pdf"_s;
        // Decoded, the segment is ../../evil.pdf, so the folders must be cut off after decoding,
        // not before.
        QTest::newRow("encoded separators in the address") << u"https://x/files/..%2F..%2Fevil.pdf"_s << QByteArray()
                                                           << u"d.pdf"_s << u"evil.pdf"_s;
        // The address segment decodes to "..", which is no usable name, so the choice moves on to
        // the header.
        QTest::newRow("dot dot in the address") << u"https://x/files/%2E%2E"_s << attachment << u"d.pdf"_s
                                                << u"report 1.pdf"_s;
        QTest::newRow("only dots in the header") << u"https://x/get"_s << QByteArray("attachment; filename=\"..\"")
                                                 << u"d.pdf"_s << u"d.pdf"_s;
        // The default is cleaned like the other sources, because callers may build it from an id
        // the server sent.
        QTest::newRow("a server id as the default") << u"https://x/get"_s << QByteArray() << u"../../SINV-1.pdf"_s
                                                    << u"SINV-1.pdf"_s;
        // When even the default has nothing left after cleaning, a fixed name is used so that the
        // result is never empty.
        QTest::newRow("no usable name at all") << u"https://x/get"_s << QByteArray() << u"/"_s << u"download"_s;
        QTest::newRow("blank default") << u"https://x/get"_s << QByteArray() << u" "_s << u"download"_s;
    }

    void namesFromOutsideStayInTheFolder()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, disposition);
        QFETCH(QString, defaultName);
        QFETCH(QString, name);
        QCOMPARE(StreamFileClient::fileNameFor(QUrl(address), disposition, defaultName), name);
    }

    void theTokenGoesOnlyToTheSite_data()
    {
        QTest::addColumn<bool>("onTheSite");
        QTest::newRow("the site's own link") << true;
        QTest::newRow("a link to another site") << false;
    }

    void theTokenGoesOnlyToTheSite()
    {
        QFETCH(bool, onTheSite);
        // Only the host of the link changes between the rows; the client and its token stay the
        // same.
        FakeSite &host = onTheSite ? m_site : m_elsewhere;
        host.script("GET", FilePath, {FakeResponse::raw(200, Pdf, "application/pdf")});
        const ApiResult<QString> file = waitForTask(client().streamFile(host.url(FilePath), m_folder, u"x.pdf"_s));
        QVERIFY(file);
        QCOMPARE(file->data, QDir(m_folder).filePath(u"INV-0001.pdf"_s));
        QCOMPARE(contentOf(file->data), Pdf);
        QCOMPARE(host.requests().size(), 1);
        QCOMPARE(host.requests().constFirst().header("Authorization"), onTheSite ? QByteArray("tok-123") : QByteArray());
        // The comparison above can't tell a missing header from an empty one, so its presence is
        // checked separately.
        QCOMPARE(host.requests().constFirst().hasHeader("Authorization"), onTheSite);
    }

    void aPlainHttpLinkToAnotherMachineIsNotFetched()
    {
        const ApiResult<QString> file =
            waitForTask(client().streamFile(QUrl(u"http://files.example.com/files/a.pdf"_s), m_folder, u"x.pdf"_s));
        QVERIFY(!file);
        // This code shows that the link was turned down by rule; a failed connection would also
        // leave the folder empty.
        QCOMPARE(file.error().code, u"InsecureLinkError"_s);
        QVERIFY(entriesOf(m_folder).isEmpty());
    }

    void aFolderThatIsNoAbsolutePathIsRefused_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << u"files"_s;
        QTest::newRow("current folder") << u"."_s;
    }

    void aFolderThatIsNoAbsolutePathIsRefused()
    {
        QFETCH(QString, folder);
        // Run from inside the test's own folder: anything written "here" would show up in it.
        const QString working = QDir::currentPath();
        // The working directory belongs to the whole process, so it is changed only around the
        // download.
        QVERIFY(QDir::setCurrent(m_folder));
        // A good answer stands ready, so a client that did accept the folder would succeed and be
        // noticed.
        m_site.script("GET", FilePath, {FakeResponse::raw(200, Pdf, "application/pdf")});
        const ApiResult<QString> file = waitForTask(client().streamFile(m_site.url(FilePath), folder, u"x.pdf"_s));
        // Restored before the checks on the result, since a failing check returns early and would
        // leave later tests in this folder.
        QVERIFY(QDir::setCurrent(working));
        QVERIFY(!file);
        QCOMPARE(file.error().message, u"Error"_s);
        QVERIFY(m_site.requests().isEmpty());
        QVERIFY(entriesOf(m_folder).isEmpty());
    }

    void aFailedDownloadLeavesNothingBehind_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // The status and headers are those of a success; only the lost connection makes this a
        // failure.
        QTest::newRow("connection lost mid-file") << FakeResponse::raw(200, Pdf, "application/pdf").dropped()
                                                  << u"ClientException"_s << u"Error"_s;
        QTest::newRow("application error") << FakeResponse::applicationError(404, u"NotFound"_s, u"No such file"_s)
                                           << u"NotFound"_s << u"No such file"_s;
        QTest::newRow("server exception") << FakeResponse::serverException(500, u"ValidationError"_s, u"Broken"_s)
                                          << u"ValidationError"_s << u"Broken"_s;
        QTest::newRow("error page that is not JSON") << FakeResponse::raw(502, "<html>Bad gateway</html>")
                                                     << u"FormatException"_s << u"Error"_s;
        // Valid JSON that isn't the site's error format gets its own code and a message for the
        // user, unlike the HTML page above, which fails as JSON.
        QTest::newRow("JSON of another shape") << FakeResponse::raw(500, "{\"oops\":1}", "application/json")
                                               << u"UnexpectedResponse"_s
                                               << u"The server sent an unexpected answer. Please try again."_s;
    }

    void aFailedDownloadLeavesNothingBehind()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, code);
        QFETCH(QString, message);
        // Has the very name the download would take, so writing straight into the target would
        // destroy it. The failure must leave both its content and the folder's listing as they
        // were.
        const QString earlier = QDir(m_folder).filePath(u"INV-0001.pdf"_s);
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("earlier copy") > 0);
        file.close();
        m_site.script("GET", FilePath, {answer});
        const ApiResult<QString> result = waitForTask(client().streamFile(m_site.url(FilePath), m_folder, u"x.pdf"_s));
        QVERIFY(!result);
        QCOMPARE(result.error(), (ApiFailure{code, message}));
        QCOMPARE(entriesOf(m_folder), QStringList{u"INV-0001.pdf"_s}); // no partial file, no leftover
        QCOMPARE(contentOf(earlier), "earlier copy");
    }

    void aDownloadReplacesTheFileAndReportsItsProgress()
    {
        const QString target = QDir(m_folder).filePath(u"INV-0001.pdf"_s);
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("earlier copy") > 0);
        file.close();
        // Larger than what Qt may hold before it is written, so that reading pauses and resumes.
        const QByteArray large = QByteArray("%PDF-1.4 ") + QByteArray(3 << 20, 'p');
        m_site.script("GET", FilePath, {FakeResponse::raw(200, large, "application/pdf")});
        QList<double> fractions;
        StreamFileClient::Options options;
        options.onProgress = [&fractions](double fraction) { fractions.append(fraction); };
        const ApiResult<QString> result =
            waitForTask(client().streamFile(m_site.url(FilePath), m_folder, u"x.pdf"_s, std::move(options)));
        QVERIFY(result);
        QCOMPARE(contentOf(target), large);
        QVERIFY(!fractions.isEmpty());
        // Equal neighbours are allowed: progress may repeat a value but never go back.
        QVERIFY(std::is_sorted(fractions.cbegin(), fractions.cend()));
        QCOMPARE(fractions.last(), 1.0);
        QCOMPARE(entriesOf(m_folder), QStringList{u"INV-0001.pdf"_s});
    }

    void aCancelledDownloadStopsAndLeavesNothing()
    {
        m_site.script("GET", FilePath, {FakeResponse::raw(200, Pdf, "application/pdf").stalled()});
        auto cancellation = std::make_shared<CallCancellation>();
        StreamFileClient::Options options;
        options.cancellation = cancellation;
        // Cancels from inside the client's own callback, while the transfer is under way. The
        // lambda shares ownership of the cancellation, so it stays valid after the options are
        // moved into the call.
        options.onProgress = [cancellation](double) { cancellation->cancel(); }; // half of it is in
        const ApiResult<QString> result =
            waitForTask(client().streamFile(m_site.url(FilePath), m_folder, u"x.pdf"_s, std::move(options)), 10s);
        QVERIFY(!result);
        QCOMPARE(result.error().code, u"RequestAbortedException"_s);
        QVERIFY(entriesOf(m_folder).isEmpty());
    }

    void theControllerFollowsEachDownload()
    {
        // The answers are given in this order: the first download succeeds, the second fails on
        // the same controller.
        m_site.script("GET", FilePath,
                      {FakeResponse::raw(200, Pdf, "image/png"), FakeResponse::applicationError(404, u"Gone"_s, u"Gone"_s)});
        StreamFileController controller(std::make_shared<StreamFileClient>(m_site.url(), u"tok-123"_s));
        QCOMPARE(controller.status(), StreamFileController::Status::Initial);
        QSignalSpy changes(&controller, &StreamFileController::stateChanged);
        // The task is kept and not yet waited for, so the loading state can be seen before the
        // event loop brings the answer.
        auto loading = controller.streamImage(m_site.url(FilePath).toString(), m_folder, u"ITEM-1"_s);
        QCOMPARE(controller.status(), StreamFileController::Status::Loading);
        // -1 stands for progress not yet known, which differs from 0.
        QCOMPARE(controller.progress(), -1.0);
        waitForTask(std::move(loading));
        QCOMPARE(controller.status(), StreamFileController::Status::Success);
        const QString path = QDir(m_folder).filePath(u"INV-0001.pdf"_s);
        QCOMPARE(controller.fileUrl(), QUrl::fromLocalFile(path));
        QCOMPARE(controller.progress(), 1.0);
        // One change to loading and one to success; progress reports must not emit stateChanged.
        QCOMPARE(changes.size(), 2);

        waitForTask(controller.streamImage(m_site.url(FilePath).toString(), m_folder, u"ITEM-1"_s));
        QCOMPARE(controller.status(), StreamFileController::Status::Error);
        // The failure clears the address of the earlier success, so a view can't go on showing the
        // old file.
        QVERIFY(controller.fileUrl().isEmpty());
        QStringList transitions;
        for (const LogRecord &record : m_environment->logHistory().records()) {
            if (record.loggerName == u"StreamFileController"_s) {
                transitions << record.message;
            }
        }
        QVERIFY(transitions.contains(u"State transition: StreamFileLoadingState -> StreamFileSuccessState("_s + path
                                     + u')'));
    }

    void aCopyIsSavedUnderAFreeNameInTheDownloadsFolder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("saved");
        QTest::newRow("report PDF") << u"pdf-17.pdf"_s << QStringList{u"pdf-17.pdf"_s, u"pdf-17 (1).pdf"_s};
        QTest::newRow("inner dots are kept") << u"report.final.pdf"_s
                                             << QStringList{u"report.final.pdf"_s, u"report.final (1).pdf"_s};
        // The dot belongs to the folder. Splitting the whole path at its last dot would put the
        // number in the wrong place, so the extension is looked for in the file name alone.
        QTest::newRow("no extension, in a folder with a dot") << u"my.docs/report"_s
                                                              << QStringList{u"report"_s, u"report (1)"_s};
    }

    void aCopyIsSavedUnderAFreeNameInTheDownloadsFolder()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, saved);
        const QString sourcePath = QDir(m_folder).filePath(source);
        QVERIFY(QDir().mkpath(QFileInfo(sourcePath).path()));
        QFile file(sourcePath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(Pdf) == Pdf.size());
        file.close();
        const QString downloads = QDir(m_environment->tempPath()).filePath(u"Downloads"_s);
        SystemFileDialogs dialogs;
        SaverHelper saver(makeLogger(u"FileSaverHelper"_s), dialogs, downloads);
        // The same source is saved twice: the first copy takes the plain name, the second finds it
        // taken and gets (1).
        for (const QString &name : saved) {
            const std::optional<QString> copy = waitForTask(saver.saveFile(sourcePath));
            QCOMPARE(copy, std::optional(QDir(downloads).filePath(name)));
            QCOMPARE(contentOf(*copy), Pdf);
        }
        QCOMPARE(waitForTask(saver.saveFile(QDir(m_folder).filePath(u"missing.pdf"_s))), std::nullopt);
    }

    void theSystemDialogsAnswerWhatTheUserChose()
    {
        SystemFileDialogs dialogs;
        // Has to be called before the dialog opens: the timer is queued now and fires once the
        // dialog's event loop runs. Each call expects one warning, and Qt Test fails the test if
        // it doesn't come.
        const auto answerDialog = [](bool accept, const QString &choice) {
            // The offscreen platform says so for every widget window.
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
            QTimer::singleShot(0, [accept, choice] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
                        if (accept) {
                            dialog->selectFile(choice);
                            // QFileDialog's accept() is protected, so it is invoked by name
                            // through the meta-object; reject() is public.
                            QMetaObject::invokeMethod(dialog, "accept");
                        } else {
                            dialog->reject();
                        }
                    }
                }
            });
        };
        const QString target = QDir(m_folder).filePath(u"quotation.csv"_s);
        answerDialog(true, target);
        QCOMPARE(waitForTask(dialogs.saveFilePath(u"quotation.csv"_s)), std::optional(target));
        QVERIFY(!QFileInfo::exists(target)); // choosing writes nothing
        answerDialog(false, {});
        QCOMPARE(waitForTask(dialogs.saveFilePath(u"quotation.csv"_s)), std::nullopt);
        answerDialog(true, m_folder);
        QCOMPARE(waitForTask(dialogs.directoryPath()), std::optional(m_folder));
    }

    void theSystemDialogsStayAboveTheClientWindow()
    {
        QQuickWindow client;
        client.resize(200, 200);
        client.show();
        // The window has to be on screen before a dialog opens, so that there is a client window
        // to belong to.
        QVERIFY(QTest::qWaitForWindowExposed(&client));
        QList<QWindow *> ownedBy;
        const auto cancelDialog = [&ownedBy] {
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
            QTimer::singleShot(0, [&ownedBy] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    // Matches any QDialog, not just file dialogs, because the print dialog is
                    // answered by the same helper.
                    if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible()) {
                        // Read while the dialog is still open, before reject() closes it.
                        ownedBy.append(dialog->windowHandle()->transientParent());
                        dialog->reject();
                    }
                }
            });
        };
        SystemFileDialogs files;
        cancelDialog();
        QCOMPARE(waitForTask(files.saveFilePath(u"quotation.csv"_s)), std::nullopt);
        cancelDialog();
        QCOMPARE(waitForTask(files.directoryPath()), std::nullopt);
        SystemPrintDialog printing;
        cancelDialog();
        QCOMPARE(waitForTask(printing.print(QDir(m_folder).filePath(u"receipt.pdf"_s), u"Receipt"_s)), false);
        // Each was the client window's own, so that a window manager keeps it above that window.
        QCOMPARE(ownedBy, QList<QWindow *>(3, &client));
    }
};

// The dialogs are widgets, so the tests need the QApplication that this macro creates when Qt
// Widgets is in use.
QTEST_MAIN(TestFileStreaming)
#include "tst_file_streaming.moc"
