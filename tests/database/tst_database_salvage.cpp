// Rebuilding a damaged site database: every sale the pages still hold is kept, wherever the damage
// lies (the table list, the root or the middle of the sales table, the log's recent sales), what could
// not be read is counted, and the cashier is told both numbers.

#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "test_environment.h"
#include "wait_for_task.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

using namespace Qt::StringLiterals;

namespace
{
constexpr int SaleCount = 300;
/// The first sales are on the server already; the rest wait.
constexpr int SentSales = 40;
/// Stored after the last checkpoint: only the log holds them.
constexpr int SalesInTheLog = 6;

POSTransaction sale(int number)
{
    POSTransaction sale;
    sale.transactionType = TransactionType::Sales;
    sale.shiftId = u"SHIFT"_s;
    sale.userId = u"cashier"_s;
    sale.deviceId = u"till"_s;
    sale.timestamp = QDateTime::currentDateTimeUtc();
    sale.currency = {u"SAR"_s, u"Riyal"_s};
    sale.customer = {u"CUST-%1"_s.arg(number), u"Customer"_s};
    sale.notes = u"Sale %1"_s.arg(number);
    for (int line = 1; line <= 2; ++line) {
        POSTransactionItem item;
        item.id = u"ITEM-%1"_s.arg(line);
        item.title = u"Item %1"_s.arg(line);
        item.quantity = line;
        item.lineNumber = line;
        sale.items.append(item);
    }
    sale.payments = {{{u"Cash"_s, u"Cash"_s, 0}, 10.0 * number}};
    return sale;
}

/// A site file of SaleCount sales (the first SentSales synchronised), the last SalesInTheLog only in
/// its write-ahead log; made once, copied per test.
QString storeOfSales(const QString &folder)
{
    const QString path = folder + u"/source.db"_s;
    auto database = POSDatabase::open(path, posMigrations());
    POSTransactionRepository transactions(database, u"en"_s);
    database->connection().inTransaction([&] {
        for (int number = 1; number <= SaleCount - SalesInTheLog; ++number) {
            const QString id = waitForTask(transactions.createTransaction(sale(number)));
            waitForTask(transactions.markNonDraft(id));
            if (number <= SentSales) {
                waitForTask(transactions.markSyncedOrSubmitted(id, QDateTime::currentDateTime()));
            }
        }
    });
    database->connection().execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    for (int number = SaleCount - SalesInTheLog + 1; number <= SaleCount; ++number) {
        waitForTask(transactions.markNonDraft(waitForTask(transactions.createTransaction(sale(number)))));
    }
    return path;
}

struct TablePages {
    int root = 0;
    /// Leaves in row order, with their cell counts.
    QList<QPair<int, int>> leaves;
};

TablePages pagesOf(const QString &path, const QString &table)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    TablePages pages;
    SQLite::Statement root(file, "SELECT rootpage FROM sqlite_master WHERE name = ?1");
    root.bind(1, table.toStdString());
    pages.root = root.executeStep() ? root.getColumn(0).getInt() : 0;
    SQLite::Statement leaves(file, "SELECT pageno, ncell FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path");
    leaves.bind(1, table.toStdString());
    while (leaves.executeStep()) {
        pages.leaves.append({leaves.getColumn(0).getInt(), leaves.getColumn(1).getInt()});
    }
    return pages;
}

/// Random bytes over a whole page, as a failing disk leaves it.
void damagePage(const QString &path, int page)
{
    constexpr qint64 PageSize = 4096;
    QByteArray noise(PageSize, Qt::Uninitialized);
    QRandomGenerator random{quint32(page)};
    for (char &byte : noise) {
        byte = char(random.bounded(256));
    }
    QFile file(path);
    QVERIFY(page >= 1 && file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek((page - 1) * PageSize));
    QCOMPARE(file.write(noise), PageSize);
}

qint64 single(SqlConnection &connection, const QString &sql)
{
    qint64 value = -1;
    connection.forEachRow(sql, {}, {}, [&value](const SqlRow &row) { value = row.integer(u"value"_s); });
    return value;
}
} // namespace

class TestDatabaseSalvage : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    QString m_source;
    int m_site = 0;

    [[nodiscard]] QString folder() const { return m_environment.tempPath() + u"/databases"_s; }

private Q_SLOTS:
    void initTestCase()
    {
        setDatabasesPath(folder());
        m_source = storeOfSales(folder());
    }

    void rebuildKeepsWhatThePagesHoldAndSaysWhatWasLost_data()
    {
        QTest::addColumn<bool>("tableList");
        QTest::addColumn<bool>("salesRoot");
        QTest::addColumn<bool>("salesMiddleLeaf");
        QTest::addColumn<bool>("linesLeaf");
        // The log's pages stand over the file's: the damaged pages of the other rows are written back first.
        QTest::newRow("a master-data page, recent sales in the log") << false << false << false << false;
        QTest::newRow("table list") << true << false << false << false;
        QTest::newRow("first page of the sales") << false << true << false << false;
        QTest::newRow("middle page of the sales") << false << false << true << false;
        QTest::newRow("across the file") << true << true << true << true;
    }

    void rebuildKeepsWhatThePagesHoldAndSaysWhatWasLost()
    {
        QFETCH(bool, tableList);
        QFETCH(bool, salesRoot);
        QFETCH(bool, salesMiddleLeaf);
        QFETCH(bool, linesLeaf);
        const QString site = u"site-%1"_s.arg(++m_site);
        const QString path = folder() + u"/POS-"_s + site + u".db"_s;
        QVERIFY(QFile::copy(m_source, path));
        QVERIFY(QFile::copy(m_source + u"-wal"_s, path + u"-wal"_s));
        if (tableList || salesRoot || salesMiddleLeaf || linesLeaf) {
            SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE);
            file.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }

        // The source, open in this process, is read with its log: its pages are numbered as the copy's.
        const TablePages sales = pagesOf(m_source, u"POSTransactionEntity"_s);
        const TablePages lines = pagesOf(m_source, u"POSTransactionItemEntity"_s);
        QVERIFY(sales.leaves.size() > 8);
        // A leaf in the middle holds only sales not yet sent, and no sale of the log.
        const auto [middleLeaf, middleCells] = sales.leaves.at(sales.leaves.size() / 2);
        const auto [linesPage, linesCells] = lines.leaves.at(1);
        damagePage(path, pagesOf(m_source, u"POSItemEntity"_s).root);
        if (tableList) {
            damagePage(path, 1);
        }
        if (salesRoot) {
            damagePage(path, sales.root);
        }
        if (salesMiddleLeaf) {
            damagePage(path, middleLeaf);
        }
        if (linesLeaf) {
            damagePage(path, linesPage);
        }
        const QByteArray damaged = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        AppDialogs &dialogs = m_environment.dialogs();
        const auto answering = connect(&dialogs, &AppDialogs::questionDialogRequested, this,
                                       [&dialogs](int id) { dialogs.questionDialogClosed(id, true); });
        const auto stopAnswering = qScopeGuard([&answering] { disconnect(answering); });
        QSignalSpy reports(&dialogs, &AppDialogs::errorDialogRequested);
        const auto database = waitForTask(POSDatabaseController(site).database());
        SqlConnection &connection = database->connection();
        QCOMPARE(connection.quickCheck(), QStringList());

        const qint64 lostSales = salesMiddleLeaf ? middleCells : 0;
        const qint64 keptUnsent = SaleCount - SentSales - lostSales;
        QCOMPARE(single(connection, u"SELECT COUNT(*) AS value FROM POSTransactionEntity"_s), SaleCount - lostSales);
        QCOMPARE(single(connection, u"SELECT COUNT(*) AS value FROM POSTransactionEntity WHERE isSynced = 0"_s),
                 keptUnsent);
        // Whole sales: each kept one with its lines and payment, as they were stored.
        QCOMPARE(single(connection, u"SELECT COUNT(*) AS value FROM POSPaymentEntity"_s), SaleCount - lostSales);
        QCOMPARE(single(connection, u"SELECT COUNT(*) AS value FROM POSTransactionEntity t JOIN POSPaymentEntity p "
                                    "ON p.dbTransactionId = t.dbTransactionId WHERE p.paidAmount = 10.0 * "
                                    "CAST(substr(t.notes, 6) AS INTEGER)"_s),
                 SaleCount - lostSales);
        const qint64 keptLines = single(connection, u"SELECT COUNT(*) AS value FROM POSTransactionItemEntity"_s);
        const qint64 lostLines = 2 * lostSales + (linesLeaf ? linesCells : 0);
        QVERIFY2(keptLines >= 2 * SaleCount - lostLines, qPrintable(QString::number(keptLines)));
        // The sales of the log are back, and numbering goes on after the highest number given.
        QCOMPARE(single(connection, u"SELECT COUNT(*) AS value FROM POSTransactionEntity WHERE notes = 'Sale 300'"_s), qint64(1));
        QCOMPARE(single(connection, u"SELECT seq AS value FROM sqlite_sequence WHERE name = 'POSTransactionEntity'"_s),
                 qint64(SaleCount));

        QCOMPARE(reports.size(), 1);
        const qint64 lostOthers = 2 * SaleCount - keptLines + lostSales;
        QCOMPARE(reports.constFirst().at(1).toString(),
                 AppLocalizations::instance()->valueOfFormat(
                     u"local_database_rebuilt"_s,
                     {QString::number(keptUnsent), QString::number(lostSales), QString::number(lostOthers)}));
        QCOMPARE(reports.constFirst().at(2).toString(), path + u".damaged"_s);
        QFile kept(path + u".damaged"_s);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // SQLite's check writes a log back into its file; a file without one is kept as it was.
        if (tableList || salesRoot || salesMiddleLeaf || linesLeaf) {
            QCOMPARE(kept.readAll(), damaged);
        }
    }

    void aFileReadWholeGivesBackEveryRowAsSQLiteReadsIt()
    {
        const QString path = folder() + u"/whole.db"_s;
        QVERIFY(QFile::copy(m_source, path));
        QVERIFY(QFile::copy(m_source + u"-wal"_s, path + u"-wal"_s));
        const POSDatabase::Rebuilt rebuilt = POSDatabase::rebuild(path, posMigrations());
        QCOMPARE(rebuilt.keptTransactions, qint64(SaleCount));
        QCOMPARE(rebuilt.keptUnsentTransactions, qint64(SaleCount - SentSales));
        QCOMPARE(rebuilt.lostTransactions, qint64(0));
        QCOMPARE(rebuilt.lostRows, qint64(0));
        const auto rowsOf = [](const QString &file, const char *table) {
            SQLite::Database database(file.toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement rows(database, std::string("SELECT * FROM ") + table + " ORDER BY rowid");
            QStringList all;
            while (rows.executeStep()) {
                QStringList values;
                for (int column = 0; column < rows.getColumnCount(); ++column) {
                    values.append(QString::fromStdString(rows.getColumn(column).getString()));
                }
                all.append(values.join(u'|'));
            }
            return all;
        };
        for (const char *table : {"POSTransactionEntity", "POSTransactionItemEntity", "POSPaymentEntity"}) {
            const QStringList expected = rowsOf(m_source, table);
            QCOMPARE(expected.size() >= SaleCount, true);
            QCOMPARE(rowsOf(path, table), expected);
        }
    }
};

QTEST_MAIN(TestDatabaseSalvage)
#include "tst_database_salvage.moc"
