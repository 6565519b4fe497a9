// vexa-demo-site: the fake site with demo data on a loopback port, for trying the client on one machine.
//
//   vexa-demo-site [--port N] [--user ID] [--password TEXT] [--state FILE] [--fresh]
//
// Prints its address and the demo user's credentials, and the file that keeps what it books (its shifts,
// sales, customers, … and number series, so that it continues where it stopped), then serves until
// interrupted. --fresh starts empty, the file then replaced at the first booking.

#include "account_endpoints.h"
#include "fake_site.h"
#include "fake_site_state.h"
#include "pos_demo_site.h"

#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{
/// The demo user's sign-in; settings of the demo site, shown when it starts.
struct DemoSiteSettings {
    quint16 port = 0;
    QString userId = u"demo"_s;
    QString password = u"demo"_s;
    QString statePath = FakeSiteState::defaultPath();
    bool fresh = false;
};

/// Exit codes besides 0: what scripts/run tells apart.
enum ExitCode { PortTaken = 1, Usage = 2, StateUnusable = 3 };

bool parseArguments(const QStringList &arguments, DemoSiteSettings &settings)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &name = arguments.at(i);
        if (name == "--fresh"_L1) {
            settings.fresh = true;
            continue;
        }
        if (i + 1 == arguments.size()) {
            return false;
        }
        const QString &value = arguments.at(++i);
        if (name == "--port"_L1) {
            bool valid = false;
            settings.port = value.toUShort(&valid);
            if (!valid) {
                return false;
            }
        } else if (name == "--user"_L1) {
            settings.userId = value;
        } else if (name == "--password"_L1) {
            settings.password = value;
        } else if (name == "--state"_L1 && !value.isEmpty()) {
            settings.statePath = value;
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    // The documents are laid out with Qt's fonts; the site shows no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    DemoSiteSettings settings;
    if (!parseArguments(QGuiApplication::arguments(), settings)) {
        std::fprintf(stderr,
                     "usage: vexa-demo-site [--port N] [--user ID] [--password TEXT] [--state FILE] [--fresh]\n");
        return Usage;
    }

    // The server's threads inherit the blocked signals, so only this thread receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    FakeSite site;
    const FakeUser user = FakeUser::demo(settings.userId, settings.password);
    site.addUser(user);
    FakeAccountDesk({.token = user.token,
                     .reasons = {u"I no longer work here"_s, u"I have another account"_s, u"Other"_s}})
        .install(site);
    std::optional<FakeSiteState> state;
    try {
        state.emplace(settings.statePath, settings.fresh);
        addDemoSite(site, &*state);
    } catch (const FakeSiteStateError &error) {
        std::fprintf(stderr, "vexa-demo-site: %s; move it away, or start with --fresh to start empty (it is then replaced)\n",
                     error.what());
        return StateUnusable;
    }
    if (!site.start(settings.port)) {
        std::fprintf(stderr,
                     "vexa-demo-site: port %u of 127.0.0.1 is taken (or not allowed); choose another with --port N, "
                     "or --port 0 for any free one\n",
                     settings.port);
        return PortTaken;
    }
    std::printf("Demo site at %s  (user id: %s, password: %s)\n", qPrintable(site.url().toString()),
                qPrintable(settings.userId), qPrintable(settings.password));
    const QString file = QDir::toNativeSeparators(state->path());
    if (settings.fresh) {
        std::printf("It starts empty and keeps what it books in %s (replacing what was there)\n", qPrintable(file));
    } else if (state->restored()) {
        std::printf("It continues from %s, where it keeps what it books (--fresh starts empty)\n", qPrintable(file));
    } else {
        std::printf("It keeps what it books in %s (--fresh starts empty)\n", qPrintable(file));
    }
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    site.stop();
    return 0;
}
