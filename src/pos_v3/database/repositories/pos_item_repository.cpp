/*
 * Writes pages of items, prices, serials and templates into the site's database, and reads the
 * templates back. A page of items is first flattened into one list of rows per table; only then is
 * the database touched, item rows first and their children after. Stored children that the page no
 * longer names are pruned before its own rows go in. writeItems opens no transaction itself:
 * saveItems wraps it together with the refresh of the search index, so both are kept or dropped as
 * one. The tasks await nothing, so each has done its work by the time it returns.
 */
#include "pos_item_repository.h"

#include "../daos/drug_info_dao.h"
#include "../daos/item_alternative_dao.h"
#include "../daos/item_equivalent_dao.h"
#include "../daos/item_tax_dao.h"
#include "../daos/pos_drug_item_active_ingredient_dao.h"
#include "../daos/pos_item_barcode_dao.h"
#include "../daos/pos_item_batch_dao.h"
#include "../daos/pos_item_dao.h"
#include "../daos/pos_item_price_dao.h"
#include "../daos/pos_item_serial_dao.h"
#include "../daos/pos_item_unit_of_measurement_dao.h"
#include "../daos/pos_item_variant_attribute_dao.h"
#include "../daos/template_dao.h"
#include "../item_search_index.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace
{
/// H:MM:SS.ffffff
QString elapsedText(qint64 nanoseconds)
{
    // Integer divisions drop what is below a microsecond. 3,725,000,042,000 ns become
    // 3,725,000,042 µs and 3,725 s, which print as 1:02:05.000042. Hours are not padded and do not
    // wrap after a day.
    const qint64 micros = nanoseconds / 1000;
    const qint64 seconds = micros / 1'000'000;
    return u"%1:%2:%3.%4"_s.arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'))
        .arg(micros % 1'000'000, 6, 10, QChar(u'0'));
}

/// Prunes the stored children of the items to the new rows, then writes them: with one multi-row
/// upsert per 999 values where SQLite has it, else row by row by natural key. For tables whose key
/// is a unique index.
template<typename Dao, typename Row>
void replaceChildren(Dao &dao, const QStringList &itemCodes, const std::vector<Row> &rows, bool upsert)
{
    // The item codes are passed beside the rows because an item that lost all its children appears
    // in no row, yet its stored ones must still go. For the same reason this runs with an empty
    // row list too.
    dao.deleteOthers(itemCodes, rows);
    if (upsert) {
        dao.upsertAll(rows);
    } else {
        dao.saveEntities(rows);
    }
}
/// The same for tables without a unique index on their key (so without the upsert): only the
/// children of items stored before the page are looked up; items new to the store have none.
template<typename Dao, typename Row>
void replaceUnindexedChildren(Dao &dao, const QSet<QString> &storedItems, const std::vector<Row> &rows)
{
    // With A stored and B new, A's rows go to ofStored and B's to ofNew. A is named to
    // deleteOthers even when it sent no rows, so its old children are removed.
    std::vector<Row> ofStored;
    std::vector<Row> ofNew;
    for (const Row &row : rows) {
        (storedItems.contains(row.itemCode) ? ofStored : ofNew).push_back(row);
    }
    if (!storedItems.isEmpty()) {
        dao.deleteOthers(QStringList(storedItems.begin(), storedItems.end()), ofStored);
    }
    dao.saveEntities(ofStored);
    // These rows are inserted without a lookup, so a row may only get here when its item had no
    // stored children. That holds as long as the caller read storedItems before writing the page's
    // item rows.
    dao.insertNew(ofNew);
}
} // namespace

// The column names that buildSearchQuery may put into its SQL text, since a column name cannot be
// bound as a parameter. The list is built once and returned by reference, so iterators from
// separate calls belong to the same list and can be compared.
const QStringList &POSItemRepository::searchableColumns()
{
    static const QStringList columns{
        u"id"_s, u"title"_s, u"description"_s, u"batchNumber"_s, u"itemGroupId"_s, u"serialNumber"_s,
        u"companyPartsMovementCode"_s, u"companyGrossProfitCode"_s, u"companyCostMarkupPercentage"_s,
        u"warehousePartsMovementCode"_s, u"warehouseGrossProfitCode"_s, u"warehouseCostMarkupPercentage"_s,
        u"brand"_s, u"drugActiveIngredient"_s, u"barcode"_s,
    };
    return columns;
}

POSItemRepository::POSItemRepository(std::shared_ptr<POSDatabase> database)
    : m_database(std::move(database))
    , m_logger(makeLogger(u"POS Item Repository"_s))
{
}

QCoro::Task<> POSItemRepository::saveItems(QList<POSItem> items)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    SqlConnection &connection = m_database->connection();
    // The page's items are indexed for the search with the page, in bulk.
    connection.inTransaction([&] {
        // The index is refreshed after the rows are written, so that it picks up this page, and
        // inside the transaction, so that a failing refresh also undoes the page.
        writeItems(items);
        ItemSearchIndex::refresh(connection);
    });
    // Reached only when the transaction did not throw. An item sent twice is counted twice.
    m_logger.info(u"Saved "_s + QString::number(items.size()) + u" items in "_s + elapsedText(stopwatch.nsecsElapsed()));
    co_return;
}

void POSItemRepository::writeItems(const QList<POSItem> &items)
{
    std::vector<POSItemEntity> itemRows;
    std::vector<DrugInfoEntity> drugRows;
    std::vector<ItemTaxEntity> taxRows;
    std::vector<POSItemBarcodeEntity> barcodeRows;
    std::vector<POSDrugItemActiveIngredientEntity> ingredientRows;
    std::vector<POSItemUnitOfMeasurementEntity> unitRows;
    std::vector<ItemAlternativeEntity> alternativeRows;
    std::vector<ItemEquivalentEntity> equivalentRows;
    std::vector<POSItemVariantAttributeEntity> attributeRows;
    std::vector<POSItemBatchEntity> batchRows;
    QStringList itemCodes;
    QStringList batchItemCodes;
    // A barcode names one item: of two items of the page with the same barcode the later keeps it.
    QHash<QString, QString> barcodeOwners;
    // Needs its own pass: the last owner of a barcode is known only after the whole page was seen.
    // If A and then B send barcode 111, insert overwrites A with B, and the loop below drops 111
    // from A's rows and keeps it in B's.
    for (const POSItem &item : items) {
        for (const QString &barcode : item.barcodes) {
            barcodeOwners.insert(barcode, item.id);
        }
    }
    for (const POSItem &item : items) {
        itemCodes.append(item.id);
        itemRows.push_back(POSItemEntity::fromDomainModel(item));
        drugRows.push_back(DrugInfoEntity::fromDomain(item));
        for (const ItemTax &tax : item.taxes) {
            taxRows.push_back(ItemTaxEntity::fromDomain(tax, item.id));
        }
        for (const QString &barcode : item.barcodes) {
            if (barcodeOwners.value(barcode) == item.id) {
                barcodeRows.push_back(POSItemBarcodeEntity::fromDomain(barcode, item.id));
            }
        }
        if (item.drugInfo) {
            for (const QString &ingredient : item.drugInfo->activeIngredients) {
                ingredientRows.push_back(POSDrugItemActiveIngredientEntity::fromDomain(item.id, ingredient));
            }
        }
        for (const ItemUnitOfMeasurement &unit : item.uoms) {
            // The only child row built without item.id, so its item code can come only from the
            // unit itself.
            unitRows.push_back(POSItemUnitOfMeasurementEntity::fromDomainModel(unit));
        }
        for (const QString &code : item.alternatives) {
            if (!code.isEmpty()) {
                alternativeRows.push_back(ItemAlternativeEntity::fromDomain(item.id, code));
            }
        }
        for (const QString &code : item.equivalents) {
            if (!code.isEmpty()) {
                equivalentRows.push_back(ItemEquivalentEntity::fromDomain(item.id, code));
            }
        }
        for (const ItemAttributes &attribute : item.attributes) {
            attributeRows.push_back(POSItemVariantAttributeEntity::fromDomain(item.id, attribute));
        }
        // No list and an empty list differ. An item with an empty list is added to batchItemCodes
        // but gives no rows, so its stored batches are removed; an item without a list is not
        // added.
        if (item.batches) {
            batchItemCodes.append(item.id);
            for (const POSBatch &batch : *item.batches) {
                batchRows.push_back(POSItemBatchEntity::fromDomainModel(batch, item.id));
            }
        }
    }

    POSDatabase &db = *m_database;
    const bool upsert = db.connection().supportsUpsert();
    auto &itemDAO = db.dao<POSItemDAO>();
    // Must be read before the item rows are written. Afterwards every item of the page would count
    // as stored, and the children of new items would be looked up for nothing.
    const QSet<QString> storedItems = itemDAO.storedCodes(itemCodes);
    if (upsert) {
        itemDAO.upsertAll(itemRows);
    } else {
        itemDAO.saveEntities(itemRows);
    }
    db.dao<DrugInfoDAO>().saveData(drugRows);
    // Only the log depends on this. replaceChildren still runs with the empty list, which is what
    // removes the taxes of items that no longer have any.
    if (taxRows.empty()) {
        m_logger.info(u"No Item Taxes to upsert → skipping"_s);
    }
    replaceChildren(db.dao<ItemTaxDAO>(), itemCodes, taxRows, upsert);
    auto &barcodeDAO = db.dao<POSItemBarcodeDAO>();
    // Takes the page's barcodes away from their former items before they are written for the new
    // ones. Otherwise a barcode could be stored for two items, and tryFindByBarcode fails on that.
    barcodeDAO.deleteFromOtherItems(barcodeRows);
    replaceUnindexedChildren(barcodeDAO, storedItems, barcodeRows);
    replaceChildren(db.dao<POSDrugItemActiveIngredientDAO>(), itemCodes, ingredientRows, upsert);
    if (unitRows.empty()) {
        m_logger.info(u"No units of measurement to upsert → skipping"_s);
    }
    replaceChildren(db.dao<POSItemUnitOfMeasurementDAO>(), itemCodes, unitRows, upsert);
    replaceChildren(db.dao<ItemAlternativeDAO>(), itemCodes, alternativeRows, upsert);
    replaceChildren(db.dao<ItemEquivalentDAO>(), itemCodes, equivalentRows, upsert);
    replaceUnindexedChildren(db.dao<POSItemVariantAttributeDAO>(), storedItems, attributeRows);
    // Items sent without batch data keep their batches.
    QSet<QString> storedWithBatches = storedItems;
    // With A and B stored and batch lists sent for B and C, only B remains: A's batches are not
    // touched, B's are pruned to the new list, and C's are inserted as new.
    storedWithBatches.intersect(QSet<QString>(batchItemCodes.begin(), batchItemCodes.end()));
    replaceUnindexedChildren(db.dao<POSItemBatchDAO>(), storedWithBatches, batchRows);
}

QCoro::Task<> POSItemRepository::saveItemPrices(QList<ItemPrice> prices)
{
    std::vector<POSItemPriceEntity> rows;
    rows.reserve(size_t(prices.size()));
    for (const ItemPrice &price : prices) {
        rows.push_back(POSItemPriceEntity::fromDomainModel(price));
    }
    // Nothing is pruned here: the prices missing from the list are not passed on for deletion.
    m_database->dao<POSItemPriceDAO>().saveEntities(std::move(rows));
    co_return;
}

QCoro::Task<> POSItemRepository::saveSerials(QList<POSSerial> serials)
{
    std::vector<POSItemSerialEntity> rows;
    rows.reserve(size_t(serials.size()));
    for (const POSSerial &serial : serials) {
        rows.push_back(POSItemSerialEntity::fromDomainModel(serial));
    }
    m_database->dao<POSItemSerialDAO>().saveEntities(std::move(rows));
    // Serial numbers are searchable, so the index is refreshed once the rows are in. searchItems
    // refreshes it again before using it.
    ItemSearchIndex::refresh(m_database->connection());
    co_return;
}

QCoro::Task<> POSItemRepository::save(POSItem item)
{
    // The search index is left alone here; searchItems brings it up to date before it matches
    // against it.
    m_database->dao<POSItemDAO>().saveEntities({POSItemEntity::fromDomainModel(item)});
    co_return;
}

QCoro::Task<> POSItemRepository::updateItemQuantity(QString itemCode, double quantity)
{
    m_database->dao<POSItemDAO>().updateItemQuantity(itemCode, quantity);
    co_return;
}

QCoro::Task<> POSItemRepository::removeFromQuantity(QString itemCode, double quantity)
{
    m_database->dao<POSItemDAO>().removeFromQuantity(itemCode, quantity);
    co_return;
}

QCoro::Task<bool> POSItemRepository::supportUpsert()
{
    co_return m_database->connection().supportsUpsert();
}

QCoro::Task<> POSItemRepository::saveTemplates(QList<ItemTemplate> templates)
{
    auto &dao = m_database->dao<TemplateDAO>();
    m_database->connection().inTransaction([&] {
        for (const ItemTemplate &itemTemplate : templates) {
            const TemplateEntity row = TemplateEntity::fromDomainModel(itemTemplate);
            if (dao.getTemplateById(row.id)) {
                dao.updateTemplate(row);
            } else {
                dao.insertTemplate(row);
            }
            for (const ItemTemplateAttribute &attribute : itemTemplate.attributes) {
                // The id starts empty and has to be filled in by insertOrUpdateAttribute, for a
                // new and for a known attribute alike, because the next steps dereference it to
                // tie the values to their attribute.
                TemplateAttributeEntity attributeRow{std::nullopt, itemTemplate.id, attribute.attribute};
                dao.insertOrUpdateAttribute(attributeRow);
                // Prunes the values of attributes that were sent. The loop does not visit a stored
                // attribute that the template no longer lists.
                dao.deleteAttributeValuesNotIn(*attributeRow.id, attribute.values);
                for (const QString &value : attribute.values) {
                    TemplateAttributeValueEntity valueRow{std::nullopt, *attributeRow.id, value};
                    dao.insertOrUpdateValue(valueRow);
                }
            }
        }
    });
    co_return;
}

QCoro::Task<QList<ItemTemplate>> POSItemRepository::getAllTemplates()
{
    auto &dao = m_database->dao<TemplateDAO>();
    QList<ItemTemplate> templates;
    for (const TemplateEntity &row : dao.getAllTemplates()) {
        // Attributes and values are read per template, so the number of queries grows with the
        // number of templates.
        const auto attributes = dao.getAttributesForTemplate(row.id);
        std::vector<qint64> attributeIds;
        for (const TemplateAttributeEntity &attribute : attributes) {
            attributeIds.push_back(*attribute.id);
        }
        QHash<qint64, QStringList> values;
        for (const TemplateAttributeValueEntity &value : dao.getValuesForAttributes(attributeIds)) {
            values[value.attributeId].append(value.value);
        }
        ItemTemplate itemTemplate{row.id, row.title, {}};
        for (const TemplateAttributeEntity &attribute : attributes) {
            // An attribute without stored values is kept, with an empty list, since value()
            // returns an empty list for an unknown id.
            itemTemplate.attributes.append({attribute.id, attribute.attribute, values.value(*attribute.id)});
        }
        templates.append(itemTemplate);
    }
    co_return templates;
}
