#pragma once

#include "../entities/pos_item_entity.h"
#include "../entities/pos_item_unit_of_measurement_entity.h"
#include "../pos_database.h"

#include "app/core/logging.h"
#include "pos_v3/domain_models/pos_item.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

/**
 * @class POSItemRepository
 * The item catalogue of one site's database: saving the master-data pages, the item search and the
 * reads of items with their prices, units, taxes, barcodes and drug data, batches, serials, variants,
 * brands and templates.
 *
 * A page of items is saved in one transaction, with everything it carries: a failed page leaves
 * nothing of itself written. Stored item rows are updated in place (never replaced), so their batches
 * and serials survive; the children of a saved item (taxes, barcodes, units, active ingredients,
 * alternatives, equivalents, variant attributes and, when it carries them, batches) end as exactly
 * the ones it was sent with, and a barcode saved for an item is taken from any other item. Where
 * SQLite knows INSERT ... ON CONFLICT DO UPDATE the rows keyed by a unique index go in with one
 * statement per 999 values, else row by row by their natural key; both leave the same rows.
 *
 * Operations are tasks that run synchronously on the caller's thread.
 */
class POSItemRepository
{
public:
    /// The view columns a search filter may name.
    static const QStringList &searchableColumns();

    explicit POSItemRepository(std::shared_ptr<POSDatabase> database);

    QCoro::Task<> saveItems(QList<POSItem> items);
    QCoro::Task<> saveItemPrices(QList<ItemPrice> prices);
    QCoro::Task<> saveSerials(QList<POSSerial> serials);
    /// Inserts or updates one item row (its children stay as stored).
    QCoro::Task<> save(POSItem item);
    QCoro::Task<> updateItemQuantity(QString itemCode, double quantity);
    /// Subtracts from the stored quantity, with no lower bound.
    QCoro::Task<> removeFromQuantity(QString itemCode, double quantity);
    /// Whether the multi-row upsert is available (asked afresh every time).
    QCoro::Task<bool> supportUpsert();

    /**
     * One page of the enabled, sellable items of the profile's groups that match the filters, in
     * item-code order. Mode "Standard" joins the filters with OR, any other with AND; in mode
     * "Advanced" an empty filter excludes nothing. A filter naming a column outside
     * searchableColumns() fails with DatabaseError. A result carries the batch number its row
     * matched exactly, or else the serial number its row contains, from the filters on those columns.
     */
    QCoro::Task<QList<SearchItemResult>> searchItems(int limit, QList<Filter> filters, bool onlyAvailable, int offset,
                                                    QList<TitledItem> itemGroups, QString priceList,
                                                    QString searchMode);

    QCoro::Task<std::optional<POSItem>> tryGetById(QString priceList, QString itemCode);
    /// A barcode stored for two items fails with the more-than-one-row error.
    QCoro::Task<std::optional<POSItem>> tryFindByBarcode(QString priceList, QString barcode);
    /// One page of 10 enabled variants of the template, in item-code order, having every non-empty
    /// attribute value of the filter.
    QCoro::Task<QList<POSItem>> getItemVariants(QString priceList, QString templateCode, int offset,
                                               QMap<QString, QString> attributeFilter);
    /// The distinct brands of enabled items that contain the text.
    QCoro::Task<QStringList> getItemBrands(QString text);
    /// The item's unexpired batches whose id contains the text.
    QCoro::Task<QList<POSBatch>> getBatchesByItemCode(QString itemCode, QString text);
    /// The batch of the item's active serial with that number.
    QCoro::Task<std::optional<POSBatch>> getBatchWithSpecificSerial(QString itemCode, QString serialNumber);
    /// The item's active serials containing the text, and with a batch code those whose batch contains it.
    QCoro::Task<QList<POSSerial>> getSerialsByItemCode(QString itemCode, QString serialText, QString batchCode);
    QCoro::Task<std::optional<ItemPrice>> getItemPrice(QString priceList, QString itemCode, QString batchId);
    QCoro::Task<std::vector<POSItemUnitOfMeasurementEntity>> getItemUnitOfMeasures(QString itemCode);
    QCoro::Task<std::optional<ItemUnitOfMeasurement>> getUnitOfMeasurement(QString unitOfMeasurement, QString itemCode);

    /// Saves the templates with their attributes and values, in one transaction; values no longer
    /// sent for an attribute are deleted.
    QCoro::Task<> saveTemplates(QList<ItemTemplate> templates);
    /// The enabled templates with their attributes and values.
    QCoro::Task<QList<ItemTemplate>> getAllTemplates();

private:
    /// The complete items of the rows, in row order, priced in the price list.
    [[nodiscard]] QList<POSItem> mapEntities(const QString &priceList, const std::vector<POSItemEntity> &rows);
    void writeItems(const QList<POSItem> &items);
    /// The search statement; params hold the limit and the offset and get one pattern per filter.
    [[nodiscard]] static QString buildSearchQuery(const QList<Filter> &filters, bool onlyAvailable,
                                                  const QString &searchMode, SqlParams &params);

    std::shared_ptr<POSDatabase> m_database;
    Logger m_logger;
};
