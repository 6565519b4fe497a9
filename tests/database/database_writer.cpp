// A second process on a site database, for the tests that need one:
//
//   database_writer write <file>      stores sales of batch items (and item pages in between) until it is
//                                      killed, printing "sale <n>" after each sale is committed
//   database_writer hold <file> <ms>  takes the write lock, prints "locked", keeps it for <ms>, commits
//
// Every sale has WriterSaleLines lines of one unit, each lowering the batch of its item by one.

#include "database_writer.h"

#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"

#include "wait_for_task.h"

#include <QCoreApplication>
#include <QThread>

#include <SQLiteCpp/Database.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{
QString writerItemCode(int index)
{
    return u"ITEM-%1"_s.arg(index, 3, 10, QChar(u'0'));
}

QString writerBatchId(int index)
{
    return u"LOT-%1"_s.arg(index, 3, 10, QChar(u'0'));
}

QList<POSItem> itemPage(int round)
{
    QList<POSItem> items;
    for (int index = 0; index < WriterItemCount; ++index) {
        POSItem item;
        item.id = writerItemCode(index);
        item.title = u"Item %1, round %2"_s.arg(index).arg(round);
        item.itemGroup = {u"G"_s, u"G"_s};
        item.defaultUOM = u"Unit"_s;
        item.description = QString(200, u'd');
        item.quantity = 100;
        item.barcodes = {u"B-"_s + item.id};
        item.uoms = {{item.id, u"Unit"_s, 1}};
        // Only the first page carries batches: later pages keep them, so sales alone move them.
        if (round == 0) {
            item.batches = QList<POSBatch>{{writerBatchId(index), std::nullopt, std::nullopt, WriterBatchQuantity}};
        }
        items.append(item);
    }
    return items;
}

POSTransaction sale(int number)
{
    POSTransaction sale;
    sale.transactionType = TransactionType::Sales;
    sale.shiftId = u"SHIFT"_s;
    sale.userId = u"cashier"_s;
    sale.deviceId = u"till"_s;
    sale.timestamp = QDateTime::currentDateTimeUtc();
    sale.currency = {u"SAR"_s, u"Riyal"_s};
    sale.customer = {u"CUST"_s, u"Walk-in"_s};
    for (int line = 0; line < WriterSaleLines; ++line) {
        const int index = (number * WriterSaleLines + line) % WriterItemCount;
        POSTransactionItem item;
        item.id = writerItemCode(index);
        item.title = item.id;
        item.quantity = 1;
        item.lineNumber = line + 1;
        item.batchNumber = writerBatchId(index);
        sale.items.append(item);
    }
    sale.payments = {{{u"Cash"_s, u"Cash"_s, 0}, 1}};
    return sale;
}

int write(const QString &path)
{
    auto database = POSDatabase::open(path, posMigrations());
    POSItemRepository items(database);
    POSTransactionRepository transactions(database, u"en"_s);
    if (!waitForTask(items.tryGetById(QString(), writerItemCode(0)))) {
        waitForTask(items.saveItems(itemPage(0)));
    }
    for (int number = 1;; ++number) {
        if (number % 3 == 0) {
            waitForTask(items.saveItems(itemPage(number)));
        }
        (void)waitForTask(transactions.createTransaction(sale(number)));
        std::printf("sale %d\n", number);
        std::fflush(stdout);
    }
}

int hold(const QString &path, int milliseconds)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE);
    file.exec("BEGIN IMMEDIATE");
    file.exec("INSERT OR REPLACE INTO POSTranslationEntity VALUES ('en', 'held', 'by another process')");
    std::printf("locked\n");
    std::fflush(stdout);
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    file.exec("COMMIT");
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    try {
        if (arguments.size() == 3 && arguments[1] == u"write"_s) {
            return write(arguments[2]);
        }
        if (arguments.size() == 4 && arguments[1] == u"hold"_s) {
            return hold(arguments[2], arguments[3].toInt());
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "database_writer: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: database_writer write <file> | hold <file> <ms>\n");
    return 2;
}
