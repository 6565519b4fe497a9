/*
 * Stores sales, returns and other POS transactions with their lines, payments and sales person,
 * and keeps local stock in step with them. Storing a transaction already moves the stock, although
 * the row starts as a draft; deleting the draft or holding back its submission moves it the
 * opposite way, and both use moveStock. Reads turn rows into domain objects through
 * toTransactions, which skips rows that cannot be rebuilt. The mark methods record how
 * synchronisation and submission went. Titles are stored and looked up under the language given at
 * construction.
 */
#include "pos_transaction_repository.h"

#include "../daos/pos_payment_dao.h"
#include "../daos/pos_payment_entry_dao.h"
#include "../daos/pos_stock_effect_dao.h"
#include "../daos/pos_transaction_dao.h"
#include "../daos/pos_transaction_item_dao.h"
#include "../daos/pos_translation_dao.h"
#include "../daos/sales_person_transaction_dao.h"
#include "../database_error.h"

#include "api/models/money.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
// Times are stored as UTC text with milliseconds, so 14:30 at UTC+2 becomes 12:30 with a Z at the
// end. toTransaction parses the same format and turns it back into local time.
QString isoUtc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

/// -1 where stock leaves (a sale), +1 where it comes back (a return), 0 for the other types.
int stockDirection(TransactionType type)
{
    switch (type) {
    case TransactionType::Sales:
        return -1;
    case TransactionType::Returns:
        return 1;
    case TransactionType::Quotation:
    case TransactionType::MaterialRequest:
        return 0;
    }
    // Reached only by a value outside the enumerators, which then moves no stock.
    return 0;
}

// The inverse of PosEnums::enumName, which createTransaction uses to store the type. It compares
// the text with the name of each known type, and an unknown text gives nullopt. Callers must
// handle that case: toTransaction throws, while the stock code counts it as no movement.
std::optional<TransactionType> transactionTypeNamed(const QString &name)
{
    for (const auto type : {TransactionType::Sales, TransactionType::Returns, TransactionType::Quotation,
                            TransactionType::MaterialRequest}) {
        if (PosEnums::enumName(type) == name) {
            return type;
        }
    }
    return std::nullopt;
}

// An absent value and an empty text both mean that the line has no such unit, serial or batch.
bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

/// Amounts in log lines as decimal numbers ("2.0", "-1.5").
QString amountText(double amount)
{
    return Money(amount).toString();
}

/// A line's quantity in the item's stock unit.
double stockUnits(POSStockEffectDAO &stock, const POSTransactionItemEntity &line)
{
    // The factor is 1 when the line names no unit or no conversion is stored for it. A quantity of
    // 2 in a unit with factor 12 gives 24 stock units.
    const double factor = hasText(line.selectedUOM) ? stock.conversionFactor(line.id, *line.selectedUOM).value_or(1) : 1;
    return line.quantity * factor;
}

/**
 * Moves the stock of a transaction's lines: by direction × quantity in stock units. Items are
 * changed once each by the total of their lines; batches and serials line by line.
 */
void moveStock(POSStockEffectDAO &stock, const Logger &logger, const std::vector<POSTransactionItemEntity> &lines,
               int direction)
{
    if (direction == 0) {
        return;
    }
    const auto stockQuantity = [&stock](const POSTransactionItemEntity &line) { return stockUnits(stock, line); };
    // A vector of pairs keeps the items in the order of their first line, and with it the order of
    // the updates. Two sale lines of one item with 2 and 3 stock units add up to 5, so the item
    // gets a single change of -5.
    std::vector<std::pair<QString, double>> itemTotals;
    for (const auto &line : lines) {
        const auto total = std::find_if(itemTotals.begin(), itemTotals.end(),
                                        [&line](const auto &entry) { return entry.first == line.id; });
        if (total == itemTotals.end()) {
            itemTotals.emplace_back(line.id, stockQuantity(line));
        } else {
            total->second += stockQuantity(line);
        }
    }
    for (const auto &[itemCode, total] : itemTotals) {
        logger.info(u"Updating item quantity for "_s + itemCode + u" by "_s + amountText(direction * total));
        stock.addToItemQuantity(itemCode, direction * total);
    }
    // The status follows the direction, not the transaction type. Undoing a sale comes in with +1
    // and makes its serials active again; undoing a return comes in with -1 and sets them to
    // delivered.
    const QString serialStatus =
        QLatin1String(direction < 0 ? POSStockEffectDAO::SerialDelivered : POSStockEffectDAO::SerialActive);
    // A line may carry a serial, a batch, both or neither, and each is handled on its own. Lines
    // that share a batch each add their own amount to it.
    for (const auto &line : lines) {
        if (hasText(line.serialNumber)) {
            stock.setSerialStatus(line.id, *line.serialNumber, line.batchNumber, serialStatus);
        }
        if (hasText(line.batchNumber)) {
            const double amount = direction * stockQuantity(line);
            logger.info(u"Updating batch quantity for "_s + *line.batchNumber + u" by "_s + amountText(amount));
            stock.addToBatchQuantity(line.id, *line.batchNumber, amount);
        }
    }
}
} // namespace

POSTransactionRepository::POSTransactionRepository(std::shared_ptr<POSDatabase> database, QString languageCode)
    : m_logger(makeLogger(u"Transaction Repository"_s))
    , m_database(std::move(database))
    , m_languageCode(std::move(languageCode))
{
}

// Writes the transaction and everything that belongs to it in one database transaction, and gives
// back its transaction id. The transaction row goes first because the sales person, lines and
// payments need its row id; stock is moved last, from the lines just stored.
QCoro::Task<QString> POSTransactionRepository::createTransaction(POSTransaction transaction)
{
    const QString transactionId = m_database->connection().inTransaction([&] {
        auto &translations = m_database->dao<POSTranslationDAO>();
        // The row stores only the ids of customer and currency. Their titles go to the translation
        // table, where toTransaction looks them up.
        translations.save({m_languageCode, transaction.customer.id, transaction.customer.title});
        translations.save({m_languageCode, transaction.currency.id, transaction.currency.title});

        POSTransactionEntity row;
        row.serverId = transaction.serverId;
        row.transactionType = PosEnums::enumName(transaction.transactionType);
        row.shiftId = transaction.shiftId;
        row.userId = transaction.userId;
        row.deviceId = transaction.deviceId;
        row.customerId = transaction.customer.id;
        row.grandTotal = transaction.grandTotal;
        row.changeAmount = transaction.changeAmount;
        row.currency = transaction.currency.id;
        row.timestamp = isoUtc(transaction.timestamp);
        row.forceOnline = transaction.forceOnline;
        // Each new transaction starts as an unsynced draft, whatever its type.
        // deleteDraftTransaction accepts a row only while this flag is set.
        row.isDraft = true;
        row.isHeld = transaction.held;
        row.isReadOnly = transaction.isReadyOnly;
        row.isSynced = false;
        row.hasFailed = false;
        row.deviceName = transaction.deviceName;
        row.returnedInvoiceId = transaction.returnedInvoiceId;
        row.notes = transaction.notes;
        row.needsReview = transaction.needsReview;
        row.grandTotalDiscountPercentage = transaction.grandTotalDiscountPercentage;
        row.grandTotalDiscountValue = transaction.grandTotalDiscountValue;
        row.bypassGrandTotalDiscountValidations = transaction.bypassGrandTotalDiscountValidations;
        row.dueDate = transaction.dueDate;
        const qint64 rowId = m_database->dao<POSTransactionDAO>().createTransaction(row);

        if (transaction.salesPerson) {
            m_database->dao<SalesPersonTransactionDAO>().addTransaction({rowId, transaction.salesPerson->id});
        }
        // The lines are collected while they are stored, so moveStock can work on them without
        // reading them back.
        std::vector<POSTransactionItemEntity> lines;
        for (const POSTransactionItem &item : std::as_const(transaction.items)) {
            POSTransactionItemEntity line;
            line.dbTransactionId = rowId;
            line.lineNumber = item.lineNumber;
            line.id = item.id;
            line.title = item.title;
            line.quantity = item.quantity;
            // Rate and price go into columns with other names: rate into untaxedPrice, price into
            // priceListRate. toTransaction maps them back the same way, so both places must change
            // together.
            line.untaxedPrice = item.rate;
            line.priceListRate = item.price;
            line.discountValue = item.discountValue;
            line.taxPercent = item.taxPercent;
            line.serialNumber = item.serialNumber;
            line.batchNumber = item.batchNumber;
            line.selectedUOM = item.selectedUOM;
            line.basePrice = item.basePrice;
            m_database->dao<POSTransactionItemDAO>().addItem(line);
            lines.push_back(line);
        }
        for (const POSPayment &payment : std::as_const(transaction.payments)) {
            // A payment row cannot be written without its method id. The throw leaves the lambda
            // before stock is moved and before an id is returned.
            if (!payment.paymentMethod.id) {
                throw DatabaseError(u"A payment of the transaction has no payment method id"_s);
            }
            m_database->dao<POSPaymentDAO>().addPayment({std::nullopt, rowId, *payment.paymentMethod.id, payment.amount});
        }
        moveStock(m_database->dao<POSStockEffectDAO>(), m_logger, lines, stockDirection(transaction.transactionType));
        // Nothing above sets the transaction id, so this relies on the DAO's createTransaction
        // having filled it into the row.
        return *row.transactionId;
    });
    co_return transactionId;
}

// Payments and lines of many transactions, grouped by the row id of their transaction, so that
// toTransaction needs no queries of its own for them.
struct POSTransactionRepository::TransactionChildren {
    QHash<qint64, std::vector<POSPaymentEntity>> payments;
    QHash<qint64, std::vector<POSTransactionItemEntity>> lines;
};

// Rebuilds one transaction from its row. With children given, payments and lines come from there;
// with a null pointer they are queried for this row. It throws DatabaseError for an unknown type
// or an unreadable time, which toTransactions catches for each row.
POSTransaction POSTransactionRepository::toTransaction(const POSTransactionEntity &row, bool held,
                                                       const TransactionChildren *children)
{
    auto &translations = m_database->dao<POSTranslationDAO>();
    // Type and time are checked first, so a damaged row fails before its titles, payments and
    // lines are looked up.
    const auto type = transactionTypeNamed(row.transactionType);
    if (!type) {
        throw DatabaseError(u"unknown transaction type '"_s + row.transactionType + u"'"_s);
    }
    const QDateTime time = QDateTime::fromString(row.timestamp, Qt::ISODateWithMs);
    if (!time.isValid()) {
        throw DatabaseError(u"the time '"_s + row.timestamp + u"' is not ISO-8601"_s);
    }
    POSTransaction transaction;
    transaction.dbTransactionId = row.dbTransactionId;
    transaction.posTransactionId = row.transactionId;
    transaction.serverId = row.serverId;
    transaction.transactionType = *type;
    transaction.shiftId = row.shiftId;
    transaction.userId = row.userId;
    transaction.deviceId = row.deviceId;
    transaction.returnedInvoiceId = row.returnedInvoiceId;
    transaction.deviceName = row.deviceName;
    transaction.timestamp = time.toLocalTime();
    transaction.currency = {row.currency, translations.titleOf(m_languageCode, row.currency)};
    transaction.grandTotal = row.grandTotal;
    transaction.notes = row.notes;
    transaction.needsReview = row.needsReview;
    // The flag comes from the caller, not from the row's isHeld column.
    transaction.held = held;
    transaction.isReadyOnly = row.isReadOnly;
    transaction.changeAmount = row.changeAmount;
    transaction.customer = {row.customerId, translations.titleOf(m_languageCode, row.customerId)};
    transaction.forceOnline = row.forceOnline;
    transaction.grandTotalDiscountPercentage = row.grandTotalDiscountPercentage;
    transaction.grandTotalDiscountValue = row.grandTotalDiscountValue;
    transaction.bypassGrandTotalDiscountValidations = row.bypassGrandTotalDiscountValidations;
    transaction.dueDate = row.dueDate;

    const qint64 rowId = row.dbTransactionId.value_or(0);
    // When children are given, a transaction missing from the hash gets an empty list; it does not
    // fall back to a query.
    const auto payments = children ? children->payments.value(rowId)
                                   : m_database->dao<POSPaymentDAO>().getPaymentsByTransactionId(rowId);
    for (const auto &payment : payments) {
        transaction.payments.append(
            {{payment.paymentMethod, translations.titleOf(m_languageCode, payment.paymentMethod), 0}, payment.paidAmount});
    }
    auto lines = children ? children->lines.value(rowId)
                          : m_database->dao<POSTransactionItemDAO>().getItemsByTransactionId(rowId);
    // Sorting here makes the order independent of how the lines were read. The sort is stable, so
    // lines with the same number stay in the order they were read.
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.lineNumber < b.lineNumber; });
    for (const auto &line : lines) {
        // Designated initialisers have to follow the order in which the struct declares its
        // fields, so a new field must be added at its declared place.
        transaction.items.append({
            .id = line.id,
            .title = line.title,
            .price = line.priceListRate,
            .taxPercent = line.taxPercent,
            .rate = line.untaxedPrice,
            .discountValue = line.discountValue,
            .quantity = line.quantity,
            .lineNumber = int(line.lineNumber),
            .serialNumber = line.serialNumber,
            .batchNumber = line.batchNumber,
            .selectedUOM = line.selectedUOM,
            .basePrice = line.basePrice,
        });
    }
    return transaction;
}

// Rebuilds the rows in their order. The result can be shorter than the input, so callers must not
// match the two by index. Only DatabaseError is caught; any other exception ends the whole read.
std::vector<POSTransaction> POSTransactionRepository::toTransactions(const std::vector<POSTransactionEntity> &rows,
                                                                     bool held, const OnBadRow &onBadRow,
                                                                     const TransactionChildren *children)
{
    std::vector<POSTransaction> transactions;
    for (const auto &row : rows) {
        try {
            transactions.push_back(toTransaction(row, held, children));
        } catch (const DatabaseError &error) {
            // One damaged row must not hide the others, nor stop the synchronisation of the rest.
            m_logger.warning(u"Skipping transaction "_s + QString::number(row.dbTransactionId.value_or(0)) + u" ("_s
                             + row.transactionId.value_or(QString()) + u"): "_s + error.message());
            // The hook gets the raw row, since no transaction could be built from it. It is
            // optional, and reads that pass none only log the row.
            if (onBadRow) {
                onBadRow(row);
            }
        }
    }
    return transactions;
}

QCoro::Task<std::vector<POSTransaction>> POSTransactionRepository::getShiftTransactions(QString shiftId)
{
    // The false here sets held on each result, even if a row is stored as held.
    co_return toTransactions(m_database->dao<POSTransactionDAO>().getShiftTransactions(shiftId), false);
}

QCoro::Task<std::vector<POSTransaction>> POSTransactionRepository::getSyncedShiftTransactions(QString shiftId)
{
    co_return toTransactions(m_database->dao<POSTransactionDAO>().getSyncedShiftTransactions(shiftId), false);
}

// A shift holds hundreds of transactions: their payments and lines are read in two statements, not
// two per transaction.
QCoro::Task<std::vector<POSTransaction>> POSTransactionRepository::getCompletedShiftTransactions(QString shiftId)
{
    auto &dao = m_database->dao<POSTransactionDAO>();
    // Filled completely before the transactions are built, since toTransaction reads it through
    // the pointer passed below.
    TransactionChildren children;
    for (POSPaymentEntity &payment : dao.getCompletedShiftPayments(shiftId)) {
        // The entity is moved out of the DAO's temporary result, which lives until the loop ends.
        // The index creates an empty vector the first time a row id appears.
        children.payments[payment.dbTransactionId].push_back(std::move(payment));
    }
    for (POSTransactionItemEntity &line : dao.getCompletedShiftItems(shiftId)) {
        children.lines[line.dbTransactionId].push_back(std::move(line));
    }
    // The empty braces mean that no hook runs for bad rows: this read only logs them and marks
    // nothing.
    co_return toTransactions(dao.getCompletedShiftTransactions(shiftId), false, {}, &children);
}

QCoro::Task<int> POSTransactionRepository::getUnsyncedShiftTransactionCount(QString shiftId)
{
    co_return m_database->dao<POSTransactionDAO>().getUnsyncedShiftTransactionCount(shiftId);
}

// Gives at most one batch of transactions. A row that cannot be rebuilt never reaches the caller,
// who therefore cannot report its failure, so the hook marks it as failed right here. The list can
// then be shorter than the batch, or even empty.
QCoro::Task<std::vector<POSTransaction>> POSTransactionRepository::getNeverSyncedOfflineTransactions()
{
    co_return toTransactions(m_database->dao<POSTransactionDAO>().getNeverSyncedOfflineTransactions(SyncBatchSize), false,
                             [this](const POSTransactionEntity &row) { markTriedNow(row); });
}

// Handles bad rows as getNeverSyncedOfflineTransactions does: a failed row that still cannot be
// rebuilt gets a new failure time.
QCoro::Task<std::vector<POSTransaction>> POSTransactionRepository::getFailedOfflineTransactions()
{
    co_return toTransactions(m_database->dao<POSTransactionDAO>().getFailedOfflineTransactions(SyncBatchSize), false,
                             [this](const POSTransactionEntity &row) { markTriedNow(row); });
}

void POSTransactionRepository::markTriedNow(const POSTransactionEntity &row)
{
    // The mark is set by transaction id, so a row without one is left as it is.
    if (row.transactionId) {
        m_database->dao<POSTransactionDAO>().markSyncFailed(isoUtc(QDateTime::currentDateTimeUtc()), *row.transactionId);
    }
}

// Sums how far the transactions still unknown to the server change the stock of the given items,
// in stock units. A sale of 3 and a return of 1 for the same item give -2. Items without such a
// movement are absent from the result, so callers must read a missing key as zero.
QCoro::Task<QHash<QString, double>> POSTransactionRepository::pendingStockMovements(QStringList itemCodes)
{
    QHash<QString, double> movements;
    POSStockEffectDAO &stock = m_database->dao<POSStockEffectDAO>();
    for (const POSTransactionEntity &row : m_database->dao<POSTransactionDAO>().getTransactionsUnknownToServer()) {
        const auto type = transactionTypeNamed(row.transactionType);
        // Quotations, material requests and unknown types get 0 and are skipped before their lines
        // are read.
        const int direction = type ? stockDirection(*type) : 0;
        if (direction == 0 || !row.dbTransactionId) {
            continue;
        }
        for (const auto &line : m_database->dao<POSTransactionItemDAO>().getItemsByTransactionId(*row.dbTransactionId)) {
            if (itemCodes.contains(line.id)) {
                // Direction and stock units come from the same helpers that moveStock uses, so
                // both count a line the same way. A new key starts at 0.
                movements[line.id] += direction * stockUnits(stock, line);
            }
        }
    }
    co_return movements;
}

QCoro::Task<std::optional<int>> POSTransactionRepository::getUnsyncedOfflineTransactionCount()
{
    co_return m_database->dao<POSTransactionDAO>().getUnsyncedOfflineTransactionCount();
}

QCoro::Task<std::optional<SalesPersonTransaction>> POSTransactionRepository::getSalesPersonByTransactionId(
    qint64 dbTransactionId)
{
    const auto links =
        m_database->dao<SalesPersonTransactionDAO>().getSalesPersonTransactionByTransactionId(dbTransactionId);
    if (links.empty()) {
        co_return std::nullopt;
    }
    // createTransaction adds at most one sales person per transaction, so the first link is
    // enough.
    co_return SalesPersonTransaction{links.front().salesPersonId};
}

QCoro::Task<> POSTransactionRepository::markSyncedOrSubmitted(QString transactionId, QDateTime time)
{
    m_database->dao<POSTransactionDAO>().markSyncedOrSubmitted(isoUtc(time), transactionId);
    co_return;
}

QCoro::Task<> POSTransactionRepository::markSyncFailed(QString transactionId, QDateTime time)
{
    m_database->dao<POSTransactionDAO>().markSyncFailed(isoUtc(time), transactionId);
    co_return;
}

QCoro::Task<> POSTransactionRepository::markSubmissionFailed(QString transactionId, QDateTime time)
{
    m_database->dao<POSTransactionDAO>().markSubmissionFailed(isoUtc(time), transactionId);
    co_return;
}

// Takes back the stock movement of a transaction and marks its submission as failed, both in one
// database transaction. For a sale of 5 the stored direction -1 is turned into +1, so the item
// gets 5 back and its serials become active. Each call moves the stock, so it must not be repeated
// for the same transaction.
QCoro::Task<> POSTransactionRepository::markSubmissionHeldBack(QString transactionId, QDateTime time)
{
    auto &dao = m_database->dao<POSTransactionDAO>();
    const auto row = dao.getTransactionById(transactionId);
    if (!row) {
        // Thrown before the database transaction opens, so an unknown id changes nothing.
        throw DatabaseError(u"Transaction '"_s + transactionId + u"' not found"_s);
    }
    const auto type = transactionTypeNamed(row->transactionType);
    m_database->connection().inTransaction([&] {
        const auto lines = m_database->dao<POSTransactionItemDAO>().getItemsByTransactionId(row->dbTransactionId.value_or(0));
        moveStock(m_database->dao<POSStockEffectDAO>(), m_logger, lines, type ? -stockDirection(*type) : 0);
        dao.markSubmissionFailed(isoUtc(time), transactionId);
    });
    co_return;
}

QCoro::Task<> POSTransactionRepository::markNonDraft(QString transactionId)
{
    m_database->dao<POSTransactionDAO>().markNonDraft(transactionId);
    co_return;
}

QCoro::Task<> POSTransactionRepository::markSentForSubmission(QString transactionId)
{
    m_database->dao<POSTransactionDAO>().markSentForSubmission(transactionId);
    co_return;
}

QCoro::Task<> POSTransactionRepository::markNotSubmitted(QString transactionId)
{
    m_database->dao<POSTransactionDAO>().markNotSubmitted(transactionId);
    co_return;
}

QCoro::Task<std::vector<POSTransaction>> POSTransactionRepository::getActiveHeldTransactions(qint64 minutes)
{
    // The query returns held transactions, so held is passed as true; the other reads pass false.
    co_return toTransactions(m_database->dao<POSTransactionDAO>().getActiveHeldTransactions(minutes), true);
}

QCoro::Task<int> POSTransactionRepository::getNumActiveHeldTransactions(qint64 minutes)
{
    co_return m_database->dao<POSTransactionDAO>().getNumActiveHeldTransactions(minutes);
}

QCoro::Task<int> POSTransactionRepository::deleteExpiredHeldTransactions(qint64 minutes)
{
    const auto rows = m_database->dao<POSTransactionDAO>().getExpiredHeldTransactions(minutes);
    deleteDrafts(rows);
    // Reached only when deleteDrafts has gone through every row without throwing, so the number
    // found is also the number deleted.
    co_return int(rows.size());
}

// Gives back a message when the transaction may not be deleted, and nullopt when it was deleted.
// Database errors are still thrown, so a caller has to deal with both.
QCoro::Task<std::optional<QString>> POSTransactionRepository::deleteHeldTransaction(QString transactionId)
{
    const auto row = m_database->dao<POSTransactionDAO>().getTransactionById(transactionId);
    if (!row) {
        co_return u"Transaction '"_s + transactionId + u"' not found"_s;
    }
    if (!row->isHeld) {
        co_return u"Cannot delete a non-held transaction"_s;
    }
    // Checked here so that the caller gets a message; deleteDraftTransaction would throw for the
    // same row.
    if (!row->isDraft) {
        co_return u"Held transaction must be a draft"_s;
    }
    deleteDraftTransaction(*row);
    co_return std::nullopt;
}

QCoro::Task<> POSTransactionRepository::deleteDraftTransactions(bool includeHeld)
{
    auto &dao = m_database->dao<POSTransactionDAO>();
    auto rows = dao.getDraftTransactions();
    // The held rows are joined to the drafts first, so that one call logs and deletes them
    // together.
    if (includeHeld) {
        const auto held = dao.getAllHeldTransactions();
        rows.insert(rows.end(), held.begin(), held.end());
    }
    deleteDrafts(rows);
    co_return;
}

void POSTransactionRepository::deleteDrafts(const std::vector<POSTransactionEntity> &rows)
{
    if (rows.empty()) {
        return;
    }
    m_logger.info(u"Cleaning up "_s + QString::number(rows.size()) + u" draft transaction(s)"_s);
    // Each row is deleted in a database transaction of its own. If one throws, the loop stops
    // there: the rows before it are already gone and the rest stay.
    for (const auto &row : rows) {
        m_logger.info(u"Deleting "_s + row.transactionType + u" draft transaction "_s
                      + QString::number(row.dbTransactionId.value_or(0)) + u" ("_s + row.transactionId.value_or(QString())
                      + u")"_s);
        deleteDraftTransaction(row);
    }
}

// Removes a draft with its payments, lines and sales person link, and takes back its stock
// movement, in one database transaction.
void POSTransactionRepository::deleteDraftTransaction(const POSTransactionEntity &row)
{
    // The last guard for each way of deleting in this class. It tests the row as the caller read
    // it and does not read it again.
    if (!row.isDraft) {
        throw DatabaseError(u"Transaction is not a draft"_s);
    }
    const qint64 rowId = row.dbTransactionId.value_or(0);
    m_database->connection().inTransaction([&] {
        m_database->dao<POSPaymentDAO>().deleteForTransaction(rowId);
        // The lines must be read before they are deleted below, as they hold the items,
        // quantities, serials and batches needed to move the stock back.
        const auto lines = m_database->dao<POSTransactionItemDAO>().getItemsByTransactionId(rowId);
        const auto type = transactionTypeNamed(row.transactionType);
        // The reverse of what storing the transaction did; an unknown type moved no stock.
        moveStock(m_database->dao<POSStockEffectDAO>(), m_logger, lines, type ? -stockDirection(*type) : 0);
        m_database->dao<POSTransactionItemDAO>().deleteForTransaction(rowId);
        m_database->dao<SalesPersonTransactionDAO>().deleteForTransaction(rowId);
        // The transaction row goes last, after the rows that refer to it by its row id.
        m_database->dao<POSTransactionDAO>().deleteTransaction(rowId);
    });
}

QCoro::Task<bool> POSTransactionRepository::addPaymentEntry(POSPaymentEntry entry)
{
    auto &dao = m_database->dao<POSPaymentEntryDAO>();
    const qint64 rowId = dao.addPaymentEntry(POSPaymentEntryEntity::fromDomainModel(entry));
    // The new entry is read back by its row id, so true means that it can be found in the table,
    // not just that the insert did not throw.
    co_return dao.getPaymentEntryById(rowId).has_value();
}

QCoro::Task<std::vector<POSPaymentEntry>> POSTransactionRepository::getShiftPaymentEntries(QString shiftId)
{
    std::vector<POSPaymentEntry> entries;
    // Unlike toTransactions, this loop catches nothing: an entry that throws while being converted
    // ends the whole read.
    for (const auto &row : m_database->dao<POSPaymentEntryDAO>().getShiftPaymentEntries(shiftId)) {
        entries.push_back(row.toDomainModel());
    }
    co_return entries;
}
