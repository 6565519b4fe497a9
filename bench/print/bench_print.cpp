// Cold and warm HTML → PDF time of a 30-line receipt page through the headless browser: what a cashier
// waits for between the sale and the print dialog.
#include "pdf/headless_browser.h"
#include "pos_shared/printer_service.h"
#include "pos_shared/receipt_page.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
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

/// Milliseconds of one print, run to its end in a local event loop.
double timePrint(HeadlessBrowser &browser, const QString &executable, const QString &html, const QString &pdf)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    // Named: a coroutine reads its captures through the lambda object, which must outlive the run.
    const auto run = [&]() -> QCoro::Task<> {
        try {
            co_await browser.printToPdf(executable, html, pdf);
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
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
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
    const QString html = receiptPage();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"receipt.pdf"_s);
    constexpr int WarmRuns = 20;
    try {
        HeadlessBrowser browser;
        const double cold = timePrint(browser, executable, html, pdf);
        std::vector<double> warm;
        for (int run = 0; run < WarmRuns; ++run) {
            warm.push_back(timePrint(browser, executable, html, pdf));
        }
        std::sort(warm.begin(), warm.end());
        const auto percentile = [&warm](double p) {
            return warm[std::min(warm.size() - 1, static_cast<size_t>(std::ceil(p * warm.size())) - 1)];
        };
        std::printf("30-line receipt, HTML → PDF (%lld bytes)\n", static_cast<long long>(QFileInfo(pdf).size()));
        std::printf("  cold (browser start + print): %8.1f ms\n", cold);
        std::printf("  warm, %d prints:              p50 %.1f ms, p99 %.1f ms\n", WarmRuns, percentile(0.5),
                    percentile(0.99));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "print failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
