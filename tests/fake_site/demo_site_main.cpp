// vexa-demo-site: the fake site with demo data on a loopback port, for trying the client on one machine.
//
//   vexa-demo-site [--port N] [--user ID] [--password TEXT]
//
// Prints its address and the demo user's credentials, then serves until interrupted.

#include "account_endpoints.h"
#include "fake_site.h"
#include "pos_demo_site.h"
#include "periphery_endpoints.h"
#include "fake_site_orders.h"
#include "fake_listings.h"
#include "fake_payment_entries.h"

#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{
/// The demo user's sign-in; settings of the demo site, shown when it starts.
struct DemoSiteSettings {
    quint16 port = 0;
    QString userId = u"demo"_s;
    QString password = u"demo"_s;
};

bool parseArguments(int argc, char *argv[], DemoSiteSettings &settings)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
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
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}
} // namespace

int main(int argc, char *argv[])
{
    DemoSiteSettings settings;
    if (!parseArguments(argc, argv, settings)) {
        std::fprintf(stderr, "usage: vexa-demo-site [--port N] [--user ID] [--password TEXT]\n");
        return 2;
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
    FakeDraftInvoices drafts = addPosEndpoints(site, PosDemoData{.locationBasedPicking = true});
    addPeripheryEndpoints(site);
    // The invoices answer the invoice search and take the returns of the draft invoices.
    drafts.setInvoiceDesk(addOrderEndpoints(site));
    addListingEndpoints(site);
    // After the listings: the payment entries serve the unpaid-invoice listing and pass the others on.
    FakePaymentEntries().install(site);
    if (!site.start(settings.port)) {
        std::fprintf(stderr,
                     "vexa-demo-site: port %u of 127.0.0.1 is taken (or not allowed); choose another with --port N, "
                     "or --port 0 for any free one\n",
                     settings.port);
        return 1;
    }
    std::printf("Demo site at %s  (user id: %s, password: %s)\n", qPrintable(site.url().toString()),
                qPrintable(settings.userId), qPrintable(settings.password));
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    site.stop();
    return 0;
}
