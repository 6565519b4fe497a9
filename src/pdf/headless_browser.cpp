#include "headless_browser.h"

#include "app/core/coroutines.h"
#include "dev_tools_connection.h"
#include "print_error.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
/// The page's address: requests to it are answered from memory and never reach a network.
constexpr auto PageAddress = "http://receipt.vexasell.invalid/"_L1;

/// Serves the page from memory; any other address under the page's own is unreachable.
void answerPageRequest(DevToolsConnection &connection, const QString &sessionId, const QJsonObject &params,
                       const QByteArray &body)
{
    const QString requestId = params.value("requestId"_L1).toString();
    const QString url = params.value("request"_L1).toObject().value("url"_L1).toString();
    if (url != PageAddress) {
        connection.send(u"Fetch.failRequest"_s, {{u"requestId"_s, requestId}, {u"errorReason"_s, u"AddressUnreachable"_s}},
                        sessionId);
        return;
    }
    const QJsonArray headers{QJsonObject{{u"name"_s, u"Content-Type"_s}, {u"value"_s, u"text/html; charset=utf-8"_s}}};
    connection.send(u"Fetch.fulfillRequest"_s,
                    {{u"requestId"_s, requestId},
                     {u"responseCode"_s, 200},
                     {u"responseHeaders"_s, headers},
                     {u"body"_s, QString::fromLatin1(body)}},
                    sessionId);
}

/// 35 px at 96 px per inch.
constexpr double MarginInches = 35.0 / 96.0;
constexpr int ReadChunkBytes = 1 << 20;
constexpr qsizetype StartOutputLimit = 64 * 1024;

/// The browser's helper processes may still write into the profile for a moment after the browser
/// has ended, so its removal is tried a few times.
void removeProfile(QTemporaryDir &profile)
{
    for (int attempt = 0; attempt < 20 && !profile.remove(); ++attempt) {
        QThread::msleep(50);
    }
}
} // namespace

HeadlessBrowser::HeadlessBrowser(QObject *parent)
    : QObject(parent)
{
}

HeadlessBrowser::~HeadlessBrowser()
{
    delete m_connection;
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // SIGTERM lets the browser end its helper processes; the process object waits for it on deletion.
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
    if (m_profile) {
        removeProfile(*m_profile);
    }
}

QStringList HeadlessBrowser::launchArguments(const QString &profilePath)
{
    QStringList arguments{u"--headless"_s,
                          u"--disable-gpu"_s,
                          u"--disable-background-networking"_s,
                          u"--disable-component-update"_s,
                          u"--disable-sync"_s,
                          // The profile is thrown away after the run: nothing to keep in the desktop's
                          // keyring, whose unlock prompt would otherwise stop the first print.
                          u"--password-store=basic"_s,
                          u"--no-first-run"_s,
                          u"--no-default-browser-check"_s,
                          // Templates may name pictures on the company's own site, which is often on
                          // the local network: the page is the client's, not a web site's.
                          u"--disable-features=LocalNetworkAccessChecks"_s,
                          u"--user-data-dir="_s + profilePath,
                          u"--remote-debugging-pipe"_s};
    // The browser's sandbox cannot run as root; for every other user it stays on.
    if (::geteuid() == 0) {
        arguments << u"--no-sandbox"_s;
    }
    arguments << u"about:blank"_s;
    return arguments;
}

/// A page of the browser, attached and listening, with what its current print serves and has seen.
struct HeadlessBrowser::Page {
    /// How far the page of one print has come: its lifecycle events by frame and loader, and the network
    /// requests it has in flight.
    struct Progress {
        QHash<QString, QSet<QString>> lifecycle;
        /// "frame/loader" of the navigation to the page.
        QString awaited;
        QSet<QString> inFlight;
        bool waitForIdle = false;
        /// Load and DOMContentLoaded of the page.
        Completion<bool> loaded;
        /// The browser found the network idle.
        Completion<bool> idle;

        void check()
        {
            if (awaited.isEmpty()) {
                return;
            }
            const QSet<QString> &seen = lifecycle[awaited];
            if (seen.contains(u"load"_s) && seen.contains(u"DOMContentLoaded"_s)) {
                loaded.succeed(true);
            }
            if (waitForIdle && seen.contains(u"networkIdle"_s)) {
                idle.succeed(true);
            }
        }
    };

    QString targetId;
    QString sessionId;
    /// The page's HTML, Base64 of UTF-8.
    QByteArray body;
    std::shared_ptr<Progress> progress;
    /// Ends the page's event handling.
    QObject context;
};

QCoro::Task<> HeadlessBrowser::printToPdf(QString executablePath, QString html, QString pdfPath)
{
    co_await ensureStarted(executablePath);
    const QPointer<DevToolsConnection> connection = m_connection;
    // The page kept from the last print saves opening a page (a renderer) and enabling its events; a
    // print while it is in use gets a page of its own.
    std::unique_ptr<Page> page = std::move(m_idlePage);
    if (!page) {
        page = co_await openPage(*connection);
    }
    std::exception_ptr error;
    try {
        co_await printPage(*connection, *page, html, pdfPath);
    } catch (...) {
        error = std::current_exception();
    }
    if (!connection || !connection->isOpen()) {
        if (error) {
            std::rethrow_exception(error);
        }
        co_return;
    }
    // A page that failed may be in any state, and one page kept is enough.
    if (error || m_idlePage || connection != m_connection) {
        connection->send(u"Target.closeTarget"_s, {{u"targetId"_s, page->targetId}}, {});
    } else {
        page->progress.reset();
        m_idlePage = std::move(page);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

QCoro::Task<std::unique_ptr<HeadlessBrowser::Page>> HeadlessBrowser::openPage(DevToolsConnection &connection)
{
    const QJsonObject blankPage{{u"url"_s, u"about:blank"_s}};
    const QJsonObject target = co_await connection.call(u"Target.createTarget"_s, blankPage, QString(), m_timeouts.command);
    auto page = std::make_unique<Page>();
    page->targetId = target.value("targetId"_L1).toString();
    try {
        // Brace-initialised arguments inside co_await expressions trip g++ 12, hence the named parameters.
        const QJsonObject attach{{u"targetId"_s, page->targetId}, {u"flatten"_s, true}};
        const QJsonObject attached =
            co_await connection.call(u"Target.attachToTarget"_s, attach, QString(), m_timeouts.command);
        page->sessionId = attached.value("sessionId"_L1).toString();

        // Lifecycle events may come before the navigation's reply names its loader, so all are kept.
        Page *events = page.get();
        connect(&connection, &DevToolsConnection::eventReceived, &page->context,
                [&connection, events](const QString &method, const QJsonObject &params, const QString &eventSession) {
                    if (eventSession != events->sessionId || !events->progress) {
                        return;
                    }
                    Page::Progress &progress = *events->progress;
                    if (method == "Fetch.requestPaused"_L1) {
                        answerPageRequest(connection, events->sessionId, params, events->body);
                        return;
                    }
                    if (method == "Page.lifecycleEvent"_L1) {
                        const QString key = params.value("frameId"_L1).toString() + u'/'
                                            + params.value("loaderId"_L1).toString();
                        progress.lifecycle[key].insert(params.value("name"_L1).toString());
                    } else if (method == "Network.requestWillBeSent"_L1) {
                        // Addresses under the page's own are answered from memory at once (the browser's
                        // own request for an icon among them): they never wait for a network.
                        const QString url = params.value("request"_L1).toObject().value("url"_L1).toString();
                        if (!url.startsWith(PageAddress)) {
                            progress.inFlight.insert(params.value("requestId"_L1).toString());
                        }
                    } else if (method == "Network.loadingFinished"_L1 || method == "Network.loadingFailed"_L1) {
                        progress.inFlight.remove(params.value("requestId"_L1).toString());
                    }
                    progress.check();
                });

        const auto command = m_timeouts.command;
        const QString sessionId = page->sessionId;
        const QJsonObject none;
        co_await connection.call(u"Page.enable"_s, none, sessionId, command);
        const QJsonObject lifecycleOn{{u"enabled"_s, true}};
        co_await connection.call(u"Page.setLifecycleEventsEnabled"_s, lifecycleOn, sessionId, command);
        co_await connection.call(u"Network.enable"_s, none, sessionId, command);
        // Every print of the page asks for the same address: never from the cache.
        const QJsonObject cacheOff{{u"cacheDisabled"_s, true}};
        co_await connection.call(u"Network.setCacheDisabled"_s, cacheOff, sessionId, command);
        const QJsonObject pattern{{u"urlPattern"_s, QString(PageAddress + u'*')}};
        const QJsonObject fetch{{u"patterns"_s, QJsonArray{pattern}}};
        co_await connection.call(u"Fetch.enable"_s, fetch, sessionId, command);
    } catch (...) {
        connection.send(u"Target.closeTarget"_s, {{u"targetId"_s, page->targetId}}, {});
        throw;
    }
    co_return page;
}

QCoro::Task<> HeadlessBrowser::ensureStarted(QString executablePath)
{
    if (m_starting) {
        co_await m_starting->future();
    }
    const bool running = m_process && m_process->state() == QProcess::Running && m_connection
                         && m_connection->isOpen();
    if (running && m_executablePath == executablePath) {
        co_return;
    }
    const Completion<bool> starting;
    m_starting = starting;
    std::exception_ptr error;
    try {
        co_await launch(executablePath);
    } catch (...) {
        error = std::current_exception();
    }
    m_starting.reset();
    if (error) {
        stop();
        starting.fail(error);
        std::rethrow_exception(error);
    }
    starting.succeed(true);
}

QCoro::Task<> HeadlessBrowser::launch(QString executablePath)
{
    stop();
    if (!QFileInfo(executablePath).isExecutable()) {
        throw PrintError("The headless browser \""_L1 + executablePath + "\" is missing or cannot be run"_L1);
    }
    m_profile = std::make_unique<QTemporaryDir>();
    if (!m_profile->isValid()) {
        throw PrintError("Cannot make a profile folder for the headless browser: "_L1 + m_profile->errorString());
    }
    m_process = new QProcess(this);
    m_process->setProgram(executablePath);
    m_process->setArguments(launchArguments(m_profile->path()));
    m_process->setStandardOutputFile(QProcess::nullDevice());

    const Completion<bool> ready;
    auto output = std::make_shared<QByteArray>();
    QProcess *process = m_process;
    // The browser writes to standard error for as long as it runs; it is read (and dropped once it is
    // ready) so that a full pipe never stalls it.
    connect(process, &QProcess::readyReadStandardError, process, [process, ready, output] {
        const QByteArray chunk = process->readAllStandardError();
        if (!ready.isSettled() && output->size() <= StartOutputLimit) {
            *output += chunk;
        }
    });
    connect(process, &QProcess::errorOccurred, process, [process, ready](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            ready.fail(PrintError("The headless browser cannot be started: "_L1 + process->errorString()));
        }
    });
    // A browser that ends early closes its pipe first; what it wrote says why.
    connect(process, &QProcess::finished, process, [ready, output] {
        ready.fail(PrintError("The headless browser ended before it was ready: "_L1
                              + QString::fromUtf8(output->right(2000)).trimmed()));
    });
    QObject context;
    QTimer::singleShot(m_timeouts.start, &context, [ready] {
        ready.fail(PrintError(u"The headless browser did not start in time"_s));
    });
    m_connection = new DevToolsConnection(this);
    m_connection->startBrowser(*m_process);
    // Its first answer tells that the browser is ready.
    runDetached([](QPointer<DevToolsConnection> connection, Completion<bool> ready,
                   std::chrono::milliseconds timeout) -> QCoro::Task<> {
        // Brace-initialised arguments inside co_await expressions trip g++ 12, hence the names.
        const QJsonObject none;
        const QString browserSession;
        try {
            co_await connection->call(u"Browser.getVersion"_s, none, browserSession, timeout);
            ready.succeed(true);
        } catch (const PrintError &) {
            // The browser's end, or the time-out, settles it.
        }
    }(m_connection, ready, m_timeouts.start));
    co_await ready.future();
    m_executablePath = executablePath;
}

QCoro::Task<> HeadlessBrowser::printPage(DevToolsConnection &connection, Page &page, QString html, QString pdfPath)
{
    auto progress = std::make_shared<Page::Progress>();
    page.progress = progress;
    page.body = html.toUtf8().toBase64();
    const QString sessionId = page.sessionId;
    const auto command = m_timeouts.command;
    QObject context;
    QTimer::singleShot(m_timeouts.pageLoad, &context, [progress] {
        const PrintError late(u"The receipt page did not finish loading in time"_s);
        progress->loaded.fail(late);
        progress->idle.fail(late);
    });
    const QJsonObject address{{u"url"_s, QString(PageAddress)}};
    const QJsonObject navigation = co_await connection.call(u"Page.navigate"_s, address, sessionId, command);
    if (const QString failure = navigation.value("errorText"_L1).toString(); !failure.isEmpty()) {
        throw PrintError("The receipt page could not be loaded: "_L1 + failure);
    }
    progress->awaited = navigation.value("frameId"_L1).toString() + u'/' + navigation.value("loaderId"_L1).toString();
    progress->check();
    co_await progress->loaded.future();
    // Loaded means every picture and style sheet the page named has arrived; the fonts it uses may
    // still be on their way.
    const QJsonObject fonts{{u"expression"_s, u"document.fonts.ready.then(() => true)"_s},
                            {u"awaitPromise"_s, true},
                            {u"returnByValue"_s, true}};
    co_await connection.call(u"Runtime.evaluate"_s, fonts, sessionId, command);
    // What the page still asks for once loaded (a script fetching more of the receipt from the company's
    // server, say) is waited for until the network is idle; a page with nothing in flight prints at once.
    if (!progress->inFlight.isEmpty()) {
        progress->waitForIdle = true;
        progress->check();
        co_await progress->idle.future();
    }

    const QJsonObject printOptions{{u"landscape"_s, false},
                                   {u"displayHeaderFooter"_s, false},
                                   {u"printBackground"_s, true},
                                   {u"scale"_s, 1},
                                   {u"paperWidth"_s, 8.27},
                                   {u"paperHeight"_s, 11.7},
                                   {u"marginTop"_s, MarginInches},
                                   {u"marginBottom"_s, MarginInches},
                                   {u"marginLeft"_s, MarginInches},
                                   {u"marginRight"_s, MarginInches},
                                   {u"pageRanges"_s, u""_s},
                                   {u"preferCSSPageSize"_s, false},
                                   {u"transferMode"_s, u"ReturnAsStream"_s}};
    const QJsonObject pdf = co_await connection.call(u"Page.printToPDF"_s, printOptions, sessionId, command);
    co_await writeStream(connection, sessionId, pdf.value("stream"_L1).toString(), pdfPath);
}

QCoro::Task<> HeadlessBrowser::writeStream(DevToolsConnection &connection, QString sessionId, QString handle,
                                           QString pdfPath)
{
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw PrintError("Cannot write the PDF file \""_L1 + pdfPath + "\": "_L1 + file.errorString());
    }
    for (bool done = false; !done;) {
        const QJsonObject read{{u"handle"_s, handle}, {u"size"_s, ReadChunkBytes}};
        const QJsonObject chunk = co_await connection.call(u"IO.read"_s, read, sessionId, m_timeouts.command);
        const QByteArray data = chunk.value("data"_L1).toString().toUtf8();
        const QByteArray bytes = chunk.value("base64Encoded"_L1).toBool() ? QByteArray::fromBase64(data) : data;
        if (file.write(bytes) != bytes.size()) {
            throw PrintError("Cannot write the PDF file \""_L1 + pdfPath + "\": "_L1 + file.errorString());
        }
        done = chunk.value("eof"_L1).toBool();
    }
    connection.send(u"IO.close"_s, {{u"handle"_s, handle}}, sessionId);
    if (!file.flush()) {
        throw PrintError("Cannot write the PDF file \""_L1 + pdfPath + "\": "_L1 + file.errorString());
    }
}

void HeadlessBrowser::stop()
{
    m_idlePage.reset();
    delete m_connection;
    m_connection = nullptr;
    m_executablePath.clear();
    if (!m_process) {
        m_profile.reset();
        return;
    }
    QProcess *process = std::exchange(m_process, nullptr);
    process->disconnect();
    if (process->state() == QProcess::NotRunning) {
        delete process;
        m_profile.reset();
        return;
    }
    // The profile folder is removed once the browser has let go of it.
    std::shared_ptr<QTemporaryDir> profile = std::move(m_profile);
    connect(process, &QProcess::finished, process, [process, profile] {
        removeProfile(*profile);
        process->deleteLater();
    });
    QTimer::singleShot(5000, process, [process] { process->kill(); });
    process->terminate();
}
