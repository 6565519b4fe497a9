// The site database against other processes: one killed while it writes leaves a whole file with every
// sale it reported stored completely (lines, payment and stock together), and a write lock that another
// process holds is waited for instead of failing at once.

#include "database_writer.h"

#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"
#include "test_folder.h"
#include "wait_for_task.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace
{
/// Waits for a line of the writer program that starts with the text; empty when it does not come.
QString waitForLine(QProcess &process, const QString &start)
{
    while (process.state() != QProcess::NotRunning || process.canReadLine()) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(start)) {
                return line;
            }
        }
        if (!process.waitForReadyRead(30'000)) {
            break;
        }
    }
    return {};
}

qint64 single(SQLite::Database &file, const char *sql)
{
    return file.execAndGet(sql).getInt64();
}
} // namespace

class TestDatabaseDurability : public QObject
{
    Q_OBJECT

private:
    TestFolder m_dir;

private Q_SLOTS:
    void aKilledWriterLeavesEveryReportedSaleWhole()
    {
        const QString path = m_dir.filePath(u"killed.db"_s);
        QRandomGenerator random(20240611);
        int reported = 0;
        for (int round = 0; round < 10; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(DATABASE_WRITER), {u"write"_s, path});
            const int sales = 1 + round % 3;
            QString line;
            for (int sale = 0; sale < sales; ++sale) {
                line = waitForLine(writer, u"sale "_s);
                QVERIFY2(!line.isEmpty(), writer.readAllStandardError().constData());
            }
            // Anywhere inside the next sale or item page: commits take a few milliseconds.
            QThread::usleep(random.bounded(20'000));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            reported += line.mid(5).toInt();

            SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE);
            QCOMPARE(QString::fromUtf8(file.execAndGet("PRAGMA integrity_check").getText()), u"ok"_s);
            QCOMPARE(QString::fromUtf8(file.execAndGet("PRAGMA journal_mode").getText()), u"wal"_s);
            const qint64 stored = single(file, "SELECT COUNT(*) FROM POSTransactionEntity");
            QVERIFY2(stored >= reported, qPrintable(u"%1 sales stored of %2 reported"_s.arg(stored).arg(reported)));
            reported = int(stored);
            QCOMPARE(single(file, "SELECT COUNT(*) FROM POSTransactionEntity t WHERE (SELECT COUNT(*) FROM "
                                  "POSTransactionItemEntity l WHERE l.dbTransactionId = t.dbTransactionId) != 20 OR "
                                  "(SELECT COUNT(*) FROM POSPaymentEntity p WHERE p.dbTransactionId = t.dbTransactionId) != 1"),
                     0);
            QCOMPARE(single(file, "SELECT COUNT(*) FROM POSItemBatchEntity"), WriterItemCount);
            // Every line took one unit of its batch, in the same transaction.
            SQLite::Statement taken(file, "SELECT SUM(?1 - batchQty) FROM POSItemBatchEntity");
            taken.bind(1, WriterBatchQuantity);
            QVERIFY(taken.executeStep());
            QCOMPARE(taken.getColumn(0).getInt64(), stored * WriterSaleLines);
        }
    }

    void aLockHeldByAnotherProcessIsWaitedFor()
    {
        const QString path = m_dir.filePath(u"locked.db"_s);
        POSLookupsRepository lookups(POSDatabase::open(path, posMigrations()));
        QProcess holder;
        holder.start(QStringLiteral(DATABASE_WRITER), {u"hold"_s, path, u"600"_s});
        QVERIFY2(!waitForLine(holder, u"locked"_s).isEmpty(), holder.readAllStandardError().constData());

        // Reads go on beside the other writer; the write waits for its commit.
        QCOMPARE(waitForTask(lookups.getTerritories()).size(), 0);
        waitForTask(lookups.saveTerritories({TitledItem{u"T1"_s, u"Riyadh"_s}}));
        QVERIFY(holder.waitForFinished());
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(waitForTask(lookups.getTerritories()).size(), 1);
        SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(single(file, "SELECT COUNT(*) FROM POSTranslationEntity WHERE translationKey = 'held'"), 1);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseDurability)
#include "tst_database_durability.moc"
