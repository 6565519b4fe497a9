// A till killed (SIGKILL) in the middle of an online sale and started again on the same database: the
// sale ends up booked once on the site and stored once as submitted, whichever moment the till died at.
// The till is a process of its own (till_process); the site runs here, and holds the sale's submission
// at the chosen moment until the till has been killed.

#include "till_process.h"

#include "api/json/json_model.h"
#include "api/json/json_reader.h"
#include "fake_draft_invoices.h"
#include "fake_site.h"
#include "fake_sync_ledger.h"
#include "pos_v3/models/customer_models.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "test_folder.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <condition_variable>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
/// Generous: the till runs under the sanitizers on a shared, loaded machine.
constexpr auto Patience = 180s;

const QString DraftInvoicePath = posEndpointPath(u"create_update_validate_draft_invoice"_s);

/**
 * Wraps the site's draft-invoice endpoint: every submission's local id is noted, and the next one can be
 * held when it arrives or once the site booked it, until the test lets it go on (or, held on arrival,
 * drops it unread, as if it had never left the till).
 */
class SubmissionGate
{
public:
    enum class Hold { Nothing, OnArrival, AfterBooking };

    void install(FakeSite &site)
    {
        site.addEndpoint("POST", DraftInvoicePath,
                         [this, inner = site.endpoint("POST", DraftInvoicePath)](const RecordedRequest &request) {
                             return handle(inner, request);
                         });
    }

    void holdNext(Hold hold)
    {
        const std::scoped_lock lock(m_mutex);
        m_hold = hold;
    }

    /// The local id of the held submission, once one is held; none after the limit.
    std::optional<QString> waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, Patience, [this] { return m_held.has_value(); })) {
            return std::nullopt;
        }
        return m_held;
    }

    /// Lets the held submission go on (booked, or dropped unbooked) and waits until the site is done with it.
    bool release(bool book)
    {
        std::unique_lock lock(m_mutex);
        if (!m_held) {
            return true;
        }
        m_release = book ? Release::Book : Release::Drop;
        m_changed.notify_all();
        return m_changed.wait_for(lock, Patience, [this] { return !m_held.has_value(); });
    }

    [[nodiscard]] QStringList submittedLocalIds() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_localIds;
    }

private:
    enum class Release { Waiting, Book, Drop };

    FakeResponse handle(const FakeSite::Handler &inner, const RecordedRequest &request)
    {
        ValidateTransactionIn sent;
        try {
            sent = readJsonModel<ValidateTransactionIn>(parseJsonObject(request.body));
        } catch (const std::exception &) {
            return inner(request);
        }
        if (!sent.isSubmit) {
            return inner(request);
        }
        Hold hold = Hold::Nothing;
        {
            const std::scoped_lock lock(m_mutex);
            m_localIds.append(sent.localId.value_or(QString()));
            hold = std::exchange(m_hold, Hold::Nothing);
        }
        if (hold == Hold::Nothing) {
            return inner(request);
        }
        if (hold == Hold::OnArrival && !wait(sent)) {
            return FakeResponse::unavailable();
        }
        const FakeResponse answer = inner(request);
        if (hold == Hold::AfterBooking) {
            wait(sent);
        }
        return answer;
    }

    /// Holds the request (never the site's own locks) until released; true when it is to be booked.
    bool wait(const ValidateTransactionIn &sent)
    {
        std::unique_lock lock(m_mutex);
        m_held = sent.localId.value_or(QString());
        m_release = Release::Waiting;
        m_changed.notify_all();
        // Bounded, so that a failed test never leaves the site unable to stop.
        m_changed.wait_for(lock, Patience, [this] { return m_release != Release::Waiting; });
        const bool book = m_release != Release::Drop;
        m_held.reset();
        m_changed.notify_all();
        return book;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Hold m_hold = Hold::Nothing;
    std::optional<QString> m_held;
    Release m_release = Release::Waiting;
    QStringList m_localIds;
};

/// Waits for a line of the till that starts with the text; empty when it does not come.
QString waitForLine(QProcess &process, const QString &start)
{
    while (process.state() != QProcess::NotRunning || process.canReadLine()) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(start)) {
                return line;
            }
        }
        if (!process.waitForReadyRead(int(std::chrono::milliseconds(Patience).count()))) {
            break;
        }
    }
    return {};
}

QString text(SQLite::Database &file, const char *sql)
{
    return QString::fromStdString(file.execAndGet(sql).getString());
}

double number(SQLite::Database &file, const char *sql)
{
    return file.execAndGet(sql).getDouble();
}
} // namespace

class TestKilledTill : public QObject
{
    Q_OBJECT

    TestFolder m_dir;
    int m_run = 0;

    /// A till process of the mode on the databases folder, its temporary files and settings kept inside it.
    void startTill(QProcess &till, const QString &mode, const QString &databases, const QUrl &site)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TMPDIR"_s, databases);
        environment.insert(u"HOME"_s, databases);
        till.setProcessEnvironment(environment);
        till.setProcessChannelMode(QProcess::SeparateChannels);
        till.start(QStringLiteral(TILL_PROCESS), {mode, databases, site.toString()});
    }

private Q_SLOTS:
    void saleKilledInFlightIsBookedAndStoredOnceAfterARestart_data()
    {
        QTest::addColumn<int>("holdPoint");
        QTest::addColumn<bool>("bookAfterKill");
        using Hold = SubmissionGate::Hold;
        // Dropped unread: the site never hears of it, as when the till dies just before it goes.
        QTest::newRow("before the request leaves") << int(Hold::OnArrival) << false;
        QTest::newRow("while the site holds the request") << int(Hold::OnArrival) << true;
        QTest::newRow("booked, answer not yet stored") << int(Hold::AfterBooking) << true;
        QTest::newRow("after the answer is stored") << int(Hold::Nothing) << true;
    }

    void saleKilledInFlightIsBookedAndStoredOnceAfterARestart()
    {
        QFETCH(int, holdPoint);
        QFETCH(bool, bookAfterKill);
        const auto hold = SubmissionGate::Hold(holdPoint);
        const QString databases = m_dir.filePath(u"till-%1"_s.arg(++m_run));
        QVERIFY(QDir().mkpath(databases));

        FakeSyncLedger ledger;
        SubmissionGate gate;
        FakeSite site;
        FakeDraftInvoices invoices;
        invoices.install(site);
        gate.install(site);
        ledger.install(site);
        site.addEndpoint("GET", posEndpointPath(u"get_customer_balance"_s), [](const RecordedRequest &) {
            POSCustomerBalanceOutputModel balance;
            balance.company = u"Demo Company"_s;
            balance.totalUnpaid = 0;
            balance.creditLimit = 500;
            return FakeResponse::envelope(QJsonDocument::fromJson(writeJsonModel(balance).toJson()).object());
        });
        QVERIFY(site.start());
        // A failing check never leaves a request held by a site that must stop.
        const auto releaseHeld = qScopeGuard([&gate] { gate.release(false); });

        gate.holdNext(hold);
        QProcess seller;
        startTill(seller, u"sell"_s, databases, site.url());
        if (hold == SubmissionGate::Hold::Nothing) {
            QVERIFY2(!waitForLine(seller, u"sold "_s).isEmpty(), seller.readAllStandardError().constData());
        } else {
            QVERIFY2(gate.waitUntilHeld(), seller.readAllStandardError().constData());
        }
        seller.kill();
        QVERIFY(seller.waitForFinished(int(std::chrono::milliseconds(Patience).count())));
        QCOMPARE(seller.exitStatus(), QProcess::CrashExit);
        QVERIFY(gate.release(bookAfterKill));
        QCOMPARE(gate.submittedLocalIds().size(), 1);
        const QString localId = gate.submittedLocalIds().constFirst();
        QVERIFY(!localId.isEmpty());
        const std::string path = QDir(databases).filePath(TillDatabaseFile).toStdString();
        {
            // As the killed till left it: whole, and the sale marked as sent before its request went.
            SQLite::Database killed(path, SQLite::OPEN_READWRITE);
            QCOMPARE(text(killed, "PRAGMA integrity_check"), u"ok"_s);
            QCOMPARE(text(killed, "SELECT group_concat(transactionId || '/' || sentForSubmission) FROM POSTransactionEntity"),
                     localId + u"/1"_s);
        }

        // Started again on the same database, twice: the second start finds nothing left to do.
        for (int start = 0; start < 2; ++start) {
            QProcess settler;
            startTill(settler, u"settle"_s, databases, site.url());
            QVERIFY2(!waitForLine(settler, u"settled"_s).isEmpty(), settler.readAllStandardError().constData());
            QVERIFY(settler.waitForFinished(int(std::chrono::milliseconds(Patience).count())));
            QCOMPARE(settler.exitStatus(), QProcess::NormalExit);
            QVERIFY2(settler.exitCode() == 0, settler.readAllStandardError().constData());
        }

        // Once in the store, as submitted, with what it sold, and its stock still taken.
        SQLite::Database file(path, SQLite::OPEN_READONLY);
        QCOMPARE(text(file, "PRAGMA integrity_check"), u"ok"_s);
        QCOMPARE(number(file, "SELECT COUNT(*) FROM POSTransactionEntity"), 1.0);
        QCOMPARE(text(file, "SELECT transactionId FROM POSTransactionEntity"), localId);
        QCOMPARE(text(file, "SELECT isDraft || '/' || isSynced || '/' || COALESCE(hasFailed, 0) FROM POSTransactionEntity"),
                 u"0/1/0"_s);
        QCOMPARE(number(file, "SELECT grandTotal FROM POSTransactionEntity"), 30.0);
        QCOMPARE(number(file, "SELECT SUM(quantity) FROM POSTransactionItemEntity"), TillSaleQuantity);
        QCOMPARE(number(file, "SELECT SUM(paidAmount) FROM POSPaymentEntity"), 30.0);
        QCOMPARE(number(file, "SELECT quantity FROM POSItemEntity WHERE itemCode = 'ITEM-1'"),
                 TillStartingStock - TillSaleQuantity);

        // Once on the site: both ways in know a sale by its local id, so what either booked is one invoice.
        QStringList booked;
        for (const SubmittedDraftInvoice &invoice : invoices.submitted()) {
            booked.append(invoice.localId);
        }
        QCOMPARE(booked.size(), bookAfterKill ? 1 : 0);
        const QStringList uploaded = ledger.stored();
        QVERIFY(uploaded.size() <= 1);
        QStringList onSite = booked + uploaded;
        onSite.removeDuplicates();
        QCOMPARE(onSite, QStringList{localId});
        // A sale the site answered is not uploaded again.
        QCOMPARE(uploaded.isEmpty(), hold == SubmissionGate::Hold::Nothing);
    }
};

QTEST_GUILESS_MAIN(TestKilledTill)
#include "tst_killed_till.moc"
