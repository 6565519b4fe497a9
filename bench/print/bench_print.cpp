// HTML → PDF time of a 30-line receipt page through the headless browser: what a cashier waits for
// between the sale and the print dialog. Each figure beside its baseline, the two taken in turn:
//   cold   the client's first print (browser start and print, a new browser each sample) against the
//          browser's own one-shot print (the same launch arguments with --print-to-pdf on the same page)
//   warm   the client's print with its browser kept from earlier prints against the browser's own
//          DevTools call on an open tab: navigate the tab to the same page, wait for its load event,
//          Page.printToPDF with the same paper and margins
// Prints p50 and p99 in milliseconds, and the client's p50 over the baseline's. What the run writes, the
// browsers' profiles and temporary files among it, lies in one folder that is removed at its end.
//
// Usage: bench_print [cold samples, 5 by default] [warm prints, 30 by default] | bench_print --smoke

#include "pdf/dev_tools_connection.h"
#include "pdf/headless_browser.h"
#include "pos_shared/printer_service.h"
#include "pos_shared/receipt_page.h"
#include "smoke.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
constexpr std::chrono::milliseconds Timeout{30'000};

QString receiptPage()
{
    QString rows;
    for (int i = 1; i <= 30; ++i) {
        rows += u"<tr><td>ITEM-%1</td><td>Item number %1</td><td>%2</td><td>12.50</td><td>%3</td></tr>\n"_s.arg(i)
                    .arg(i % 3 + 1)
                    .arg(QString::number((i % 3 + 1) * 12.5, 'f', 2));
    }
    const QString body = u"<h3>Tom &amp; Jerry</h3><table class=\"table table-sm\">"_s + rows
                         + u"</table><p>Grand total 1,187.50</p>"_s;
    return getFullHtml(u"ACC-SINV-0042"_s, body, u"en"_s);
}

/// Runs the task to its end in a local event loop; its milliseconds.
double timed(const std::function<QCoro::Task<>()> &start)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    // Named: a coroutine reads its captures through the lambda object, which must outlive the run.
    const auto run = [&]() -> QCoro::Task<> {
        try {
            co_await start();
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

/// The launch arguments without the DevTools port and the first page.
QStringList oneShotArguments(const QString &profile)
{
    QStringList arguments = HeadlessBrowser::launchArguments(profile);
    arguments.removeAll(u"--remote-debugging-pipe"_s);
    arguments.removeAll(u"about:blank"_s);
    return arguments;
}

/// A new profile folder in the run's folder, removed with it.
QString newProfile()
{
    QTemporaryDir profile;
    profile.setAutoRemove(false);
    return profile.path();
}

/// The browser's own one-shot print of the file, in a new process with a new profile.
void printOnce(const QString &executable, const QString &htmlFile, const QString &pdf)
{
    QProcess browser;
    browser.setProgram(executable);
    browser.setArguments(oneShotArguments(newProfile())
                         << u"--print-to-pdf="_s + pdf << u"--no-pdf-header-footer"_s
                         << QUrl::fromLocalFile(htmlFile).toString());
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start();
    if (!browser.waitForFinished(int(Timeout.count())) || !QFileInfo(pdf).size()) {
        throw std::runtime_error("the browser's own print failed: " + browser.readAll().right(500).toStdString());
    }
}

/// The baseline of a warm print: a browser with one open tab, driven by the plain DevTools calls.
class OpenTab
{
public:
    explicit OpenTab(const QString &executable)
    {
        m_browser.setProgram(executable);
        m_browser.setArguments(HeadlessBrowser::launchArguments(newProfile()));
        m_browser.setProcessChannelMode(QProcess::MergedChannels);
        // What it writes is dropped, so that a full pipe never stalls it.
        QObject::connect(&m_browser, &QProcess::readyRead, &m_browser, [this] { (void)m_browser.readAll(); });
        m_connection.startBrowser(m_browser);
        timed([this]() -> QCoro::Task<> {
            const QJsonObject blank{{u"url"_s, u"about:blank"_s}};
            // Brace-initialised arguments inside co_await expressions trip g++ 12, hence the names.
            const QString browserSession;
            const QJsonObject none;
            const QJsonObject target = co_await m_connection.call(u"Target.createTarget"_s, blank, browserSession, Timeout);
            const QJsonObject attach{{u"targetId"_s, target.value("targetId"_L1)}, {u"flatten"_s, true}};
            const QJsonObject attached = co_await m_connection.call(u"Target.attachToTarget"_s, attach, browserSession,
                                                                    Timeout);
            m_session = attached.value("sessionId"_L1).toString();
            co_await m_connection.call(u"Page.enable"_s, none, m_session, Timeout);
        });
        QObject::connect(&m_connection, &DevToolsConnection::eventReceived, &m_connection,
                         [this](const QString &method, const QJsonObject &, const QString &session) {
                             if (session == m_session && method == "Page.loadEventFired"_L1 && m_loaded) {
                                 m_loaded->succeed(true);
                             }
                         });
    }
    ~OpenTab()
    {
        m_browser.terminate();
        if (!m_browser.waitForFinished(3000)) {
            m_browser.kill();
            m_browser.waitForFinished(1000);
        }
    }
    OpenTab(const OpenTab &) = delete;
    OpenTab &operator=(const OpenTab &) = delete;

    QCoro::Task<> print(QString htmlFile, QString pdf)
    {
        const Completion<bool> loaded;
        m_loaded = loaded;
        const QJsonObject page{{u"url"_s, QUrl::fromLocalFile(htmlFile).toString()}};
        co_await m_connection.call(u"Page.navigate"_s, page, m_session, Timeout);
        co_await loaded.future();
        m_loaded.reset();
        const double margin = 35.0 / 96.0;
        const QJsonObject options{{u"printBackground"_s, true},  {u"paperWidth"_s, 8.27},    {u"paperHeight"_s, 11.7},
                                  {u"marginTop"_s, margin},      {u"marginBottom"_s, margin}, {u"marginLeft"_s, margin},
                                  {u"marginRight"_s, margin}};
        const QJsonObject result = co_await m_connection.call(u"Page.printToPDF"_s, options, m_session, Timeout);
        QFile file(pdf);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(QByteArray::fromBase64(result.value("data"_L1).toString().toLatin1())) <= 0) {
            throw std::runtime_error("cannot write the PDF");
        }
    }

private:
    QProcess m_browser;
    DevToolsConnection m_connection;
    QString m_session;
    std::optional<Completion<bool>> m_loaded;
};

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

Percentiles percentiles(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))]};
}

void print(const char *what, const std::vector<double> &client, const std::vector<double> &baseline,
           const char *baselineName)
{
    const Percentiles ours = percentiles(client);
    const Percentiles theirs = percentiles(baseline);
    std::printf("%-6s n %3zu  client p50 %7.1f ms  p99 %7.1f ms | %s p50 %7.1f ms  p99 %7.1f ms | client/baseline "
                "%.2fx\n",
                what, client.size(), ours.p50, ours.p99, baselineName, theirs.p50, theirs.p99, ours.p50 / theirs.p50);
    std::fflush(stdout);
}

/// Removes the folder once the browsers have let go of it: their helper processes may still write into
/// their profiles for a moment after they have ended.
bool removeWhenFree(const QString &path)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (QDir(path).removeRecursively()) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

/// Both figures, cold and warm, with every file in the folder; the program's exit status.
int measure(const QString &executable, const QString &folder, int coldSamples, int warmRuns)
{
    const QString html = receiptPage();
    const QString htmlFile = folder + u"/receipt.html"_s;
    const QString pdf = folder + u"/receipt.pdf"_s;
    const QString baselinePdf = folder + u"/baseline.pdf"_s;
    {
        QFile file(htmlFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write the page\n");
            return 1;
        }
    }
    try {
        std::vector<double> cold;
        std::vector<double> oneShot;
        for (int sample = 0; sample < coldSamples; ++sample) {
            const auto client = [&] {
                HeadlessBrowser browser;
                cold.push_back(timed([&]() -> QCoro::Task<> { co_await browser.printToPdf(executable, html, pdf); }));
            };
            const auto own = [&] {
                QElapsedTimer timer;
                timer.start();
                printOnce(executable, htmlFile, baselinePdf);
                oneShot.push_back(double(timer.nsecsElapsed()) / 1e6);
            };
            if (sample % 2 == 0) {
                client();
                own();
            } else {
                own();
                client();
            }
        }
        std::printf("30-line receipt, HTML → PDF (%lld bytes; the browser's own %lld bytes)\n",
                    static_cast<long long>(QFileInfo(pdf).size()), static_cast<long long>(QFileInfo(baselinePdf).size()));
        print("cold", cold, oneShot, "--print-to-pdf");

        HeadlessBrowser browser;
        OpenTab tab(executable);
        // Both warmed by a first print of their own.
        timed([&]() -> QCoro::Task<> { co_await browser.printToPdf(executable, html, pdf); });
        timed([&]() -> QCoro::Task<> { co_await tab.print(htmlFile, baselinePdf); });
        std::vector<double> warm;
        std::vector<double> openTab;
        for (int run = 0; run < warmRuns; ++run) {
            const auto client = [&] {
                warm.push_back(timed([&]() -> QCoro::Task<> { co_await browser.printToPdf(executable, html, pdf); }));
            };
            const auto own = [&] {
                openTab.push_back(timed([&]() -> QCoro::Task<> { co_await tab.print(htmlFile, baselinePdf); }));
            };
            if (run % 2 == 0) {
                client();
                own();
            } else {
                own();
                client();
            }
        }
        print("warm", warm, openTab, "open tab");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "print failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString executable = PrinterService::findSystemBrowser();
    if (executable.isEmpty()) {
        std::fprintf(stderr, "chromium is missing: run scripts/setup\n");
        return 1;
    }
    const bool smoke = smokeRun(argc, argv);
    const int coldSamples = smoke ? 1 : std::max(1, QCoreApplication::arguments().value(1, u"5"_s).toInt());
    const int warmRuns = smoke ? 1 : std::max(1, QCoreApplication::arguments().value(2, u"30"_s).toInt());
    // Every file of the run lies in one folder, the browsers' own temporary files too (they follow TMPDIR).
    QTemporaryDir folder;
    folder.setAutoRemove(false);
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder: %s\n", qPrintable(folder.errorString()));
        return 1;
    }
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    const int status = measure(executable, folder.path(), coldSamples, warmRuns);
    if (!removeWhenFree(folder.path())) {
        std::fprintf(stderr, "cannot remove %s\n", qPrintable(folder.path()));
        return 1;
    }
    return status;
}
