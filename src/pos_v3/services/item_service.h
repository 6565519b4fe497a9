#pragma once

#include "api/api_result.h"
#include "app/core/logging.h"
#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/database/entities/pos_item_unit_of_measurement_entity.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/domain_models/pos_profile_data.h"
#include "pos_v3/pos_client.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class POSDatabaseController;
class POSSession;
class SalesTransactionViewModel;

/// The local items of some codes: those found by code, the codes without one, or why they could not be read.
struct ItemLookup {
    QHash<QString, POSItem> items;
    QStringList missing;
    std::optional<QString> error;
};

/**
 * @class ItemService
 * The catalogue side of a sales, return, quotation or material-request screen: item pages from the
 * local store with their stock refreshed from the server while the transaction is online, look-ups by
 * id and barcode, brands, groups, active ingredients and units, and the item-sync timer.
 */
class ItemService
{
public:
    ItemService(POSSession &session, TransactionType transactionType, const UserSessionData &userSession);
    ~ItemService();
    ItemService(const ItemService &) = delete;
    ItemService &operator=(const ItemService &) = delete;

    Observable<std::optional<SearchItemResult>> selectedItem;
    /// The item list shows a table (true) or cards.
    Observable<bool> isListView{false};
    /// "Standard" joins the filters with OR, anything else with AND.
    QString searchMode = QStringLiteral("Basic");
    QList<Filter> filters;

    [[nodiscard]] const POSProfileData &posProfileData() const;
    [[nodiscard]] SalesTransactionViewModel &currentTransaction() const;
    [[nodiscard]] POSDatabaseController &dbController() const;
    [[nodiscard]] TransactionType transactionType() const { return m_transactionType; }

    /// One page of the profile's items; items without stock are hidden on a sales screen that is not
    /// searching when the profile asks. The page's stock is refreshed first; a failed refresh shows the
    /// stored stock.
    QCoro::Task<QList<SearchItemResult>> loadItemPage(int offset, int pageSize, POSProfileData profile);
    /// Takes the server's available quantity (stock minus reserved), offer flag and codings into the
    /// items and the item store. Offline: nothing. The items must outlive the task.
    QCoro::Task<std::optional<ApiFailure>> updateItemStock(QList<POSItem> &items);
    QCoro::Task<std::optional<POSItem>> getItemById(QString priceList, QString itemCode);
    /// Every code looked up in the price list; a store error stops the look-up and is reported, never raised.
    QCoro::Task<ItemLookup> lookUpItems(QString priceList, QStringList itemCodes);
    QCoro::Task<std::optional<POSItem>> tryFindByBarcode(QString priceList, QString barcode);
    QCoro::Task<QStringList> getItemBrands(QString text = {});
    QCoro::Task<QStringList> getItemGroups();
    QCoro::Task<QList<ActiveIngredient>> getActiveIngredients();
    QCoro::Task<std::vector<POSItemUnitOfMeasurementEntity>> getItemUOMs(QString itemCode);

    /// Runs the item-sync timer with the profile's interval (at least 10 minutes, 30 without one).
    void toggleSyncData(bool enabled);
    /// The running item-sync timer's period; none while it is off.
    [[nodiscard]] std::optional<std::chrono::milliseconds> itemSyncInterval() const;

private:
    Logger m_logger = makeLogger(QStringLiteral("POS Item Controller"));
    POSSession &m_session;
    TransactionType m_transactionType;
    /// Shared with the calls in flight, so no finishing call outlives the only copy.
    std::shared_ptr<const POSClient> m_posClient;
    std::unique_ptr<QTimer> m_itemSyncTimer;
    /// False once the service is gone: a stock answer arriving later is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
