// Starts the client (no stored session, so it opens on the sign-in screen) and two bare windows, run after
// run, interleaved: a Qt Quick Controls window in the Material style, as the client's, and a plain Qt Quick
// window, both made by this program started again with "--bare controls" or "--bare quick". For each start:
// the time from the process start to its first frame (the first frame the scene graph's render loop
// reports on its timing log), and the resident memory a few seconds later, once the first screen has
// settled. Prints p50 and p99 of each, then the client's over each baseline's.
//
// Run under a display (xvfb-run) and a session bus with a keyring, as the tests are:
//   start_memory [runs]   (10 by default)
//   start_memory --smoke  (one run, a short settling time)

#include "smoke.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
constexpr int DefaultRuns = 10;
/// The wait after the first frame before the memory is read: the client's sign-in screen follows its
/// loading screen once the stored session has been looked for.
constexpr int SettleMilliseconds = 3'000;
constexpr int SmokeSettleMilliseconds = 200;

int runBare(int &argc, char **argv, const QString &kind)
{
    QGuiApplication application(argc, argv);
    const bool controls = kind == u"controls"_s;
    if (controls) {
        QQuickStyle::setStyle(u"Material"_s);
    }
    QQmlApplicationEngine engine;
    engine.loadData(controls ? QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                                 "ApplicationWindow { visible: true; width: 1280; height: 800\n"
                                                 "  Label { anchors.centerIn: parent; text: \"VexaSell\" } }")
                             : QByteArrayLiteral("import QtQuick\nimport QtQuick.Window\n"
                                                 "Window { visible: true; width: 1280; height: 800\n"
                                                 "  Text { anchors.centerIn: parent; text: \"VexaSell\" } }"));
    return engine.rootObjects().isEmpty() ? 1 : QGuiApplication::exec();
}

double residentMiB(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return 0;
}

struct Sample {
    double firstFrameMilliseconds = 0;
    double residentMiB = 0;
};

/// One start of a program until its first frame, then its memory after the settling time.
std::optional<Sample> sample(const QString &program, const QStringList &arguments, int settleMilliseconds)
{
    QTemporaryDir home; // nothing stored: no session, no preferences
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    environment.insert(u"QT_LOGGING_RULES"_s, u"qt.scenegraph.time.renderloop.debug=true"_s);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    QEventLoop loop;
    std::optional<double> firstFrame;
    QByteArray log;
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, [&] {
        log += process.readAllStandardError();
        if (!firstFrame && log.contains("qt.scenegraph.time.renderloop")) {
            firstFrame = double(timer.nsecsElapsed()) / 1e6;
            QTimer::singleShot(settleMilliseconds, &loop, &QEventLoop::quit);
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    timer.start();
    process.start(program, arguments);
    loop.exec();
    Sample result{firstFrame.value_or(0), residentMiB(process.processId())};
    process.kill();
    process.waitForFinished();
    if (!firstFrame || result.residentMiB == 0) {
        std::fprintf(stderr, "%s drew no frame:\n%s\n", qPrintable(program), log.right(2000).constData());
        return std::nullopt;
    }
    return result;
}

struct Figures {
    double p50 = 0;
    double p99 = 0;
};

Figures figures(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[std::min(values.size() - 1, size_t(double(values.size()) * 0.99))]};
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && argv[1] == std::string_view("--bare")) {
        const QString kind = QString::fromUtf8(argv[2]);
        return runBare(argc, argv, kind);
    }
    QCoreApplication application(argc, argv);
    const bool smoke = smokeRun(argc, argv);
    const int runs = smoke ? 1 : argc > 1 ? std::max(1, QString::fromUtf8(argv[1]).toInt()) : DefaultRuns;
    const int settleMilliseconds = smoke ? SmokeSettleMilliseconds : SettleMilliseconds;
    struct Program {
        const char *name;
        QString path;
        QStringList arguments;
        std::vector<double> starts;
        std::vector<double> memory;
    };
    std::vector<Program> programs{
        {"client (sign-in screen)", QString::fromUtf8(VEXA_CLIENT_PATH), {u"--no-fullscreen"_s}, {}, {}},
        {"bare Controls window", QCoreApplication::applicationFilePath(), {u"--bare"_s, u"controls"_s}, {}, {}},
        {"bare Quick window", QCoreApplication::applicationFilePath(), {u"--bare"_s, u"quick"_s}, {}, {}}};
    for (int run = 0; run < runs; ++run) {
        for (Program &program : programs) {
            const std::optional<Sample> result = sample(program.path, program.arguments, settleMilliseconds);
            if (!result) {
                return 1;
            }
            program.starts.push_back(result->firstFrameMilliseconds);
            program.memory.push_back(result->residentMiB);
        }
    }
    std::printf("cold start to the first frame, and resident memory %d ms later; %d runs each, interleaved\n",
                settleMilliseconds, runs);
    for (const Program &program : programs) {
        const Figures start = figures(program.starts);
        const Figures memory = figures(program.memory);
        std::printf("  %-24s start p50 %7.1f ms  p99 %7.1f ms | memory p50 %6.1f MiB  p99 %6.1f MiB\n", program.name,
                    start.p50, start.p99, memory.p50, memory.p99);
    }
    const Figures clientStart = figures(programs[0].starts);
    const Figures clientMemory = figures(programs[0].memory);
    for (size_t index = 1; index < programs.size(); ++index) {
        std::printf("client/%s: start %.2fx, memory %.2fx\n", programs[index].name,
                    clientStart.p50 / figures(programs[index].starts).p50,
                    clientMemory.p50 / figures(programs[index].memory).p50);
    }
    return 0;
}
