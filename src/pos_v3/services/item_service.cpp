/*
 * Serves catalogue data from the local store and overlays the server's stock on it while the
 * transaction is online. A page is read from the store first, then its items pass through the
 * stock refresh, which corrects the server's figure by movements still pending on this device and
 * writes the result back to the store. The other look-ups read the local repositories only. Calls
 * to the server share one client and an alive flag, which lets an answer that arrives after the
 * service is gone be dropped. The sync timer is separate and only logs its ticks.
 */
#include "item_service.h"

#include "api/call_api.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"
#include "pos_v3/database/repositories/pos_transaction_repository.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The client is built once from the site and token given here, so a service keeps these
// credentials for its whole life.
ItemService::ItemService(POSSession &session, TransactionType transactionType, const UserSessionData &userSession)
    : m_session(session)
    , m_transactionType(transactionType)
    , m_posClient(std::make_shared<const POSClient>(userSession.site, userSession.token))
{
}

const POSProfileData &ItemService::posProfileData() const
{
    return m_session.profileData();
}

// Writes through the shared pointer and does not reset it, because a waiting stock call holds its
// own copy and must be able to read false after the members are gone.
ItemService::~ItemService()
{
    *m_alive = false;
}

SalesTransactionViewModel &ItemService::currentTransaction() const
{
    return m_session.currentTransaction();
}

POSDatabaseController &ItemService::dbController() const
{
    return m_session.dbController();
}

QCoro::Task<QList<SearchItemResult>> ItemService::loadItemPage(int offset, int pageSize, POSProfileData profile)
{
    // Returns, material requests and filtered searches list items without stock as well. Only an
    // unfiltered page of another transaction type can hide them, and only if the profile asks for
    // it.
    const bool listsEverything = m_transactionType == TransactionType::Returns
                                 || m_transactionType == TransactionType::MaterialRequest || !filters.isEmpty();
    const bool onlyAvailable = !listsEverything && posProfileData().hideUnavailableItems;
    auto repository = co_await dbController().getPOSItemRepository();
    QList<SearchItemResult> page = co_await repository.searchItems(pageSize, filters, onlyAvailable, offset,
                                                                   profile.itemGroups, profile.priceList, searchMode);
    // The refresh works on plain items, so they are copied out of the results here and copied back
    // below.
    QList<POSItem> items;
    for (const SearchItemResult &result : page) {
        items.append(result.item);
    }
    // A failed refresh leaves the stored stock, which the page then shows.
    co_await updateItemStock(items);
    // Matching by index holds because updateItemStock() changes items in place and neither adds,
    // removes nor reorders them.
    for (qsizetype index = 0; index < page.size(); ++index) {
        page[index].item = items.at(index);
    }
    co_return page;
}

QCoro::Task<std::optional<ApiFailure>> ItemService::updateItemStock(QList<POSItem> &items)
{
    // No failure is reported here either, so an empty result means "nothing went wrong", not "the
    // stock was refreshed".
    if (!currentTransaction().isOnline() || items.isEmpty()) {
        co_return std::nullopt;
    }
    QStringList codes;
    for (const POSItem &item : items) {
        codes.append(item.id);
    }
    // The client, codes and profile id are captured by value, so the request does not reach back
    // into the service while it runs.
    auto call = callApi([client = m_posClient, codes, profileId = m_session.sessionProfileId()] {
        return client->getItemQuickInfo(codes, profileId);
    });
    // Copied before the wait: once the service is destroyed, m_alive itself can no longer be read.
    const std::shared_ptr<bool> alive = m_alive;
    const auto result = co_await std::move(call);
    // Leaves before any member or the caller's items are touched, since either may be gone by now.
    if (!*alive) {
        co_return std::nullopt;
    }
    if (!result) {
        co_return result.error();
    }
    const QList<ItemQuickInfoEntryOut> entries = result->data.items;
    // The server does not count what this device sold or held but has not sent yet: kept off its figure,
    // so that a later upload or a resumed held sale does not give the same stock twice.
    auto transactions = co_await dbController().getPOSTransactionRepository();
    auto pendingTask = transactions.pendingStockMovements(codes);
    const QHash<QString, double> pending = co_await std::move(pendingTask);
    QList<std::pair<QString, double>> stored;
    for (POSItem &item : items) {
        const auto entry = std::ranges::find(entries, item.id, &ItemQuickInfoEntryOut::itemCode);
        // An item the server did not answer for keeps its stored quantity and is not written back.
        if (entry == entries.end()) {
            continue;
        }
        // A server figure of 12 with a pending movement of -3 gives 9. A code without pending
        // movements yields 0 from the hash, so 12 stays 12.
        const double available = entry->availableQty() + pending.value(item.id);
        item.updateQuickInfo(entry->applicableForOffer, available);
        stored.append({item.id, available});
        // Company and warehouse codings are optional and independent of each other; a missing one
        // leaves the item's present codes alone.
        if (entry->coding && entry->coding->company) {
            const ItemSpecificCategoryOut &company = *entry->coding->company;
            item.updateItemCompanyCoding(company.grossProfitCode, company.partsMovementCode, company.costMarkupPercentage);
        }
        if (entry->coding && entry->coding->warehouse) {
            const ItemSpecificCategoryOut &warehouse = *entry->coding->warehouse;
            item.updateItemWarehouseCoding(warehouse.grossProfitCode, warehouse.partsMovementCode,
                                           warehouse.costMarkupPercentage);
        }
    }
    auto repository = co_await dbController().getPOSItemRepository();
    // Only quantities are written to the repository here, and only after all items are updated, so
    // a store error leaves the items in memory already refreshed.
    for (const auto &[code, quantity] : stored) {
        co_await repository.updateItemQuantity(code, quantity);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<POSItem>> ItemService::getItemById(QString priceList, QString itemCode)
{
    auto repository = co_await dbController().getPOSItemRepository();
    co_return co_await repository.tryGetById(priceList, itemCode);
}

// Codes are read one by one in the given order. If B fails among A, B and C, A is already sorted
// into items or missing, while B and C appear in neither, so missing is complete only when error
// is empty. A repeated code is stored once in items but listed twice in missing.
QCoro::Task<ItemLookup> ItemService::lookUpItems(QString priceList, QStringList itemCodes)
{
    ItemLookup lookup;
    try {
        for (const QString &code : itemCodes) {
            std::optional<POSItem> item = co_await getItemById(priceList, code);
            if (item) {
                lookup.items.insert(code, *std::move(item));
            } else {
                lookup.missing.append(code);
            }
        }
    } catch (const std::exception &error) {
        lookup.error = QString::fromUtf8(error.what());
    }
    co_return lookup;
}

QCoro::Task<std::optional<POSItem>> ItemService::tryFindByBarcode(QString priceList, QString barcode)
{
    auto repository = co_await dbController().getPOSItemRepository();
    co_return co_await repository.tryFindByBarcode(priceList, barcode);
}

QCoro::Task<QStringList> ItemService::getItemBrands(QString text)
{
    auto repository = co_await dbController().getPOSItemRepository();
    co_return co_await repository.getItemBrands(text);
}

QCoro::Task<QStringList> ItemService::getItemGroups()
{
    auto lookups = co_await dbController().getLookupsRepository();
    QStringList titles;
    for (const TitledItem &group : co_await lookups.getItemGroups()) {
        titles.append(group.title);
    }
    co_return titles;
}

QCoro::Task<QList<ActiveIngredient>> ItemService::getActiveIngredients()
{
    auto lookups = co_await dbController().getLookupsRepository();
    co_return co_await lookups.getActiveIngredients();
}

QCoro::Task<std::vector<POSItemUnitOfMeasurementEntity>> ItemService::getItemUOMs(QString itemCode)
{
    auto repository = co_await dbController().getPOSItemRepository();
    co_return co_await repository.getItemUnitOfMeasures(itemCode);
}

// The timer's existence is the on/off state. Enabling twice keeps the running timer and its
// period, so a changed profile interval takes effect only after switching off and on again.
void ItemService::toggleSyncData(bool enabled)
{
    m_logger.info(u"Item sync status changed: "_s + (enabled ? u"true"_s : u"false"_s));
    if (!enabled) {
        m_itemSyncTimer.reset();
        return;
    }
    if (m_itemSyncTimer) {
        return;
    }
    const qint64 minutes = posProfileData().updateItemStockIntervalInMinutes;
    // An interval of 0 gives 30 minutes, 5 is raised to 10, and 45 stays 45.
    const std::chrono::minutes period(minutes == 0 ? 30 : std::max<qint64>(minutes, 10));
    m_itemSyncTimer = std::make_unique<QTimer>();
    m_itemSyncTimer->setInterval(period);
    // Stock is refreshed with each loaded page and after a submission; a tick only marks the period.
    QObject::connect(m_itemSyncTimer.get(), &QTimer::timeout, [logger = m_logger] { logger.info(u"Item sync tick"_s); });
    m_itemSyncTimer->start();
}

// Reports the period after the limits were applied, so a profile value of 5 minutes reads back as
// 600000 ms.
std::optional<std::chrono::milliseconds> ItemService::itemSyncInterval() const
{
    if (!m_itemSyncTimer) {
        return std::nullopt;
    }
    return m_itemSyncTimer->intervalAsDuration();
}
