/*
 * Answers the item search and the other reads of items, batches, serials, prices and units.
 * Complete items are made in two stages: a DAO or a statement built here yields item rows, then
 * mapEntities loads the children of all the rows together and assembles the items in row order.
 * The search first queries a view to find and page the matches, then fetches the item rows behind
 * them. Its SQL parameters are numbered by position: limit, offset, one pattern per filter, then
 * the optional index expression, so buildSearchQuery and searchItems must agree on that order.
 */
#include "pos_item_repository.h"

#include "../daos/drug_info_dao.h"
#include "../daos/item_alternative_dao.h"
#include "../daos/item_equivalent_dao.h"
#include "../daos/item_tax_dao.h"
#include "../daos/pos_item_barcode_dao.h"
#include "../daos/pos_item_batch_dao.h"
#include "../daos/pos_item_dao.h"
#include "../daos/pos_item_price_dao.h"
#include "../daos/pos_item_serial_dao.h"
#include "../daos/pos_item_unit_of_measurement_dao.h"
#include "../daos/pos_item_variant_attribute_dao.h"
#include "../database_error.h"
#include "../item_search_index.h"
#include "../entities/pos_item_view.h"

using namespace Qt::StringLiterals;

namespace
{
constexpr int VariantPageSize = 10;

/// Rows grouped by item code; keys in order of first appearance, rows in read order.
template<typename Row>
QHash<QString, std::vector<Row>> byItemCode(std::vector<Row> rows)
{
    // A group is created by its first row, so no group in the hash is empty. mapEntities relies on
    // this when it takes the front row of an item's drug data. Items without rows are simply
    // missing.
    QHash<QString, std::vector<Row>> grouped;
    for (Row &row : rows) {
        grouped[row.itemCode].push_back(std::move(row));
    }
    return grouped;
}

/// The item's rate in the price list: a price for any batch, customer and unit is preferred, then
/// one for the item's stock unit, then the first stored.
std::optional<double> listPrice(const std::vector<POSItemPriceEntity> &prices, const QString &priceList,
                                const QString &defaultUOM)
{
    // Points into the caller's list, which may be a temporary; the rate is therefore copied out on
    // return and the pointer never leaves the function.
    const POSItemPriceEntity *best = nullptr;
    int bestRank = 0;
    for (const POSItemPriceEntity &price : prices) {
        if (price.priceList != priceList) {
            continue;
        }
        // A price with no unit, an empty unit or the default unit counts the same here; only a
        // different unit makes a price less suitable.
        const bool otherUnit = price.unitOfMeasurement && !price.unitOfMeasurement->isEmpty()
            && *price.unitOfMeasurement != defaultUOM;
        // The lowest rank wins, and the weights 4, 2 and 1 make each restriction outweigh the
        // lesser ones together. A price for a customer in another unit ranks 2 + 1 = 3 and beats
        // one bound to a batch, which ranks 4. Restricted prices are still used when nothing
        // better exists.
        const int rank = (price.batchId && !price.batchId->isEmpty() ? 4 : 0)
            + (price.customerId && !price.customerId->isEmpty() ? 2 : 0) + (otherUnit ? 1 : 0);
        // The strict comparison keeps the first price read among equals.
        if (!best || rank < bestRank) {
            best = &price;
            bestRank = rank;
        }
    }
    return best ? std::optional(best->rate) : std::nullopt;
}

// The first filter on the field that has a text, or null. The pointer is into the given list and
// is valid only as long as that list.
const Filter *filterOn(const QList<Filter> &filters, const QString &field)
{
    for (const Filter &filter : filters) {
        // An empty text must not count as a match: every serial number contains the empty string,
        // so each row with a serial would be reported as matched.
        if (filter.field == field && !filter.text.isEmpty()) {
            return &filter;
        }
    }
    return nullptr;
}

/// The batch number the row matched exactly, else the serial number that contains the searched text.
std::optional<QMap<QString, QString>> matchedFields(const QList<Filter> &filters, const POSItemView &row)
{
    // The statement finds batches that merely contain the text, but only a whole match, ignoring
    // case, is reported. Searching b1 reports B1, while a row with B12 is found without its batch
    // being reported.
    if (const Filter *batch = filterOn(filters, u"batchNumber"_s);
        batch && row.batchNumber && row.batchNumber->toLower() == batch->text.toLower()) {
        return QMap<QString, QString>{{u"batchNumber"_s, *row.batchNumber}};
    }
    // Looked at only when the batch did not match, so a result names one field at most. Here a
    // part of the number is enough.
    if (const Filter *serial = filterOn(filters, u"serialNumber"_s);
        serial && row.serialNumber && row.serialNumber->toLower().contains(serial->text.toLower())) {
        return QMap<QString, QString>{{u"serialNumber"_s, *row.serialNumber}};
    }
    return std::nullopt;
}
} // namespace

QList<POSItem> POSItemRepository::mapEntities(const QString &priceList, const std::vector<POSItemEntity> &rows)
{
    // One list of codes serves all the lookups below, so a page costs the same eight DAO calls
    // whether it has one item or many.
    QStringList codes;
    for (const POSItemEntity &row : rows) {
        codes.append(row.itemCode);
    }
    POSDatabase &db = *m_database;
    const auto taxes = byItemCode(db.dao<ItemTaxDAO>().getByItemCodes(codes));
    const auto barcodes = byItemCode(db.dao<POSItemBarcodeDAO>().getByItemCodes(codes));
    const auto drugs = byItemCode(db.dao<DrugInfoDAO>().getByItemCodes(codes));
    const auto units = byItemCode(db.dao<POSItemUnitOfMeasurementDAO>().getByItemCodes(codes));
    const auto alternatives = byItemCode(db.dao<ItemAlternativeDAO>().getByItemCodes(codes));
    const auto equivalents = byItemCode(db.dao<ItemEquivalentDAO>().getByItemCodes(codes));
    const auto prices = byItemCode(db.dao<POSItemPriceDAO>().getByItemCodes(codes));
    const auto attributes = byItemCode(db.dao<POSItemVariantAttributeDAO>().getByItemCodes(codes));

    QList<POSItem> items;
    items.reserve(qsizetype(rows.size()));
    for (const POSItemEntity &row : rows) {
        POSItem item = row.toDomainModel();
        // An item without prices gives an empty list here, and its rate stays unset, as it does
        // when none of its prices belongs to the price list.
        item.priceListRate = listPrice(prices.value(row.itemCode), priceList, row.defaultUOM);
        for (const ItemTaxEntity &tax : taxes.value(row.itemCode)) {
            item.taxes.append(tax.toDomain());
        }
        for (const POSItemUnitOfMeasurementEntity &unit : units.value(row.itemCode)) {
            item.uoms.append(unit.toDomain());
        }
        // Rows without a value (possible in files of older versions) cannot name an attribute value.
        for (const POSItemVariantAttributeEntity &attribute : attributes.value(row.itemCode)) {
            if (attribute.attributeValue) {
                item.attributes.append({attribute.attribute, *attribute.attributeValue});
            }
        }
        for (const POSItemBarcodeEntity &barcode : barcodes.value(row.itemCode)) {
            item.barcodes.append(barcode.barcode);
        }
        for (const ItemAlternativeEntity &alternative : alternatives.value(row.itemCode)) {
            item.alternatives.append(alternative.alternativeItemCode);
        }
        for (const ItemEquivalentEntity &equivalent : equivalents.value(row.itemCode)) {
            item.equivalents.append(equivalent.equivalentItemCode);
        }
        if (const auto drug = drugs.constFind(row.itemCode); drug != drugs.constEnd()) {
            item.drugInfo = drug->front().toDomain();
        }
        // Exactly one item is added per row, in the same order. searchItems pairs items and rows
        // by index, and the single-item reads take front() without a check, so no row may be
        // skipped here.
        items.append(std::move(item));
    }
    return items;
}

QString POSItemRepository::buildSearchQuery(const QList<Filter> &filters, bool onlyAvailable, const QString &searchMode,
                                            SqlParams &params)
{
    // The ?* is filled from the group list that is passed to the query separately. Missing status
    // and expiry dates are allowed explicitly because a comparison with NULL is never true and
    // would drop those rows. A batch that expires today still passes.
    QString sql = u"SELECT * FROM POSItemView WHERE disabled = 0 AND itemGroupId IN (?*)"
                  " AND (status = 'Active' OR status IS NULL)"
                  " AND (expiryDate >= date('now', 'localtime') OR expiryDate IS NULL)"_s;
    if (onlyAvailable) {
        sql += u" AND quantity > 0.0"_s;
    }
    if (!filters.isEmpty()) {
        const bool advanced = searchMode == u"Advanced"_s;
        QStringList conditions;
        for (const Filter &filter : filters) {
            // The name that goes into the SQL is taken from the fixed list, not from the filter,
            // and an unknown one ends the search before any statement runs.
            const auto column = std::find(searchableColumns().begin(), searchableColumns().end(), filter.field);
            if (column == searchableColumns().end()) {
                throw DatabaseError(u"Items cannot be searched by '"_s + filter.field + u"'."_s);
            }
            params.push_back(QString(u"%"_s + filter.text.toLower() + u"%"_s));
            // The pattern is added first, so the size is already its own number. With limit and
            // offset in front, the first filter becomes ?3 and the second ?4.
            const QString like = *column + u" LIKE ?"_s + QString::number(params.size());
            // An empty text gives the pattern %%, which matches every value except NULL. In
            // advanced mode the extra IS NULL keeps rows without a value, so the empty filter
            // excludes nothing.
            conditions.append(advanced && filter.text.isEmpty() ? u"("_s + like + u" OR "_s + *column + u" IS NULL)"_s
                                  : advanced                   ? u"("_s + like + u")"_s
                                                               : like);
        }
        // The outer brackets are needed because AND binds tighter than OR. Two standard filters
        // give AND (title LIKE ?3 OR barcode LIKE ?4); without brackets the second would bypass
        // the conditions on group and expiry.
        sql += u" AND ("_s + conditions.join(searchMode == u"Standard"_s ? u" OR "_s : u" AND "_s) + u")"_s;
    }
    // Grouping makes the limit and offset count items even if the view has several rows for one
    // id. It happens after the conditions, so the row kept for an item is one that met them, which
    // matchedFields needs. The fixed order keeps pages from overlapping.
    return sql + u" GROUP BY id ORDER BY id LIMIT ?1 OFFSET ?2"_s;
}

QCoro::Task<QList<SearchItemResult>> POSItemRepository::searchItems(int limit, QList<Filter> filters,
                                                                    bool onlyAvailable, int offset,
                                                                    QList<TitledItem> itemGroups, QString priceList,
                                                                    QString searchMode)
{
    SqlParams params{limit, offset};
    QString sql = buildSearchQuery(filters, onlyAvailable, searchMode, params);
    SqlConnection &connection = m_database->connection();
    if (const auto match = ItemSearchIndex::matchExpression(filters, searchMode)) {
        // Refreshed before the count, since changes such as those of save() do not refresh the
        // index themselves.
        ItemSearchIndex::refresh(connection);
        // With more candidates than the limit the statement runs without the index. That changes
        // only how the rows are found, not which ones.
        if (ItemSearchIndex::candidateCount(connection, *match) <= ItemSearchIndex::CandidateLimit) {
            // Only the items holding a searched text anywhere: the statement's own conditions still decide.
            params.push_back(*match);
            // Relies on buildSearchQuery ending its conditions with exactly this text; if it were
            // spelled differently there, nothing would be replaced and the index would go unused.
            // With two filters the expression is the fifth parameter, hence ?5.
            sql.replace(u" GROUP BY id"_s, u" AND id IN (SELECT item.itemCode FROM POSItemEntity item WHERE item.rowid IN "
                                           "(SELECT rowid FROM POSItemSearchIndex WHERE POSItemSearchIndex MATCH ?"_s
                                               + QString::number(params.size()) + u")) GROUP BY id"_s);
        }
    }
    SqlParams groups;
    for (const TitledItem &group : itemGroups) {
        groups.push_back(group.id);
    }
    // The list behind ?* gets at least one entry, even when no group was given.
    if (groups.empty()) {
        groups.push_back(QString());
    }
    const auto rows = connection.queryList<POSItemView>(sql, params, groups);
    // The logged statement shows the parameter numbers, not the searched texts, which are bound
    // separately.
    m_logger.info(QString::number(rows.size()) + u" record(s) from query: "_s + sql);

    QStringList codes;
    for (const POSItemView &row : rows) {
        codes.append(row.id);
    }
    // The item rows are keyed by code so that the order in which the DAO returns them does not
    // matter; the loop below restores the order of the page.
    QHash<QString, POSItemEntity> stored;
    for (POSItemEntity &entity : m_database->dao<POSItemDAO>().getItemsByIds(codes)) {
        stored.insert(entity.itemCode, std::move(entity));
    }
    std::vector<POSItemEntity> entities;
    for (const POSItemView &row : rows) {
        const auto found = stored.constFind(row.id);
        if (found == stored.constEnd()) {
            // Leaving the item out instead would shift the later items against their view rows,
            // and they would be given the matched fields of another item.
            throw DatabaseError(u"The item "_s + row.id + u" of the search is no longer stored."_s);
        }
        entities.push_back(*found);
    }
    const QList<POSItem> items = mapEntities(priceList, entities);
    QList<SearchItemResult> results;
    for (qsizetype index = 0; index < items.size(); ++index) {
        results.append({items[index], matchedFields(filters, rows[size_t(index)])});
    }
    co_return results;
}

QCoro::Task<std::optional<POSItem>> POSItemRepository::tryGetById(QString priceList, QString itemCode)
{
    const auto row = m_database->dao<POSItemDAO>().getById(itemCode);
    if (!row) {
        co_return std::nullopt;
    }
    co_return mapEntities(priceList, {*row}).front();
}

QCoro::Task<std::optional<POSItem>> POSItemRepository::tryFindByBarcode(QString priceList, QString barcode)
{
    const auto row = m_database->dao<POSItemDAO>().getItemByBarcode(barcode);
    if (!row) {
        co_return std::nullopt;
    }
    co_return mapEntities(priceList, {*row}).front();
}

QCoro::Task<QList<POSItem>> POSItemRepository::getItemVariants(QString priceList, QString templateCode, int offset,
                                                               QMap<QString, QString> attributeFilter)
{
    // The first three numbers are fixed: ?1 the template, ?2 the page size, ?3 the offset. Filters
    // on Color and Size therefore use ?4 and ?5, then ?6 and ?7.
    SqlParams params{templateCode, VariantPageSize, offset};
    QString sql = u"SELECT item.* FROM POSItemEntity AS item WHERE item.variantOf = ?1 AND item.disabled = 0"_s;
    for (auto entry = attributeFilter.cbegin(); entry != attributeFilter.cend(); ++entry) {
        // An attribute without a chosen value sets no condition and uses up no parameter numbers.
        if (entry.value().isEmpty()) {
            continue;
        }
        params.push_back(entry.key());
        params.push_back(entry.value());
        // Each attribute of an item is a row of its own, so no single row can satisfy two filters.
        // One EXISTS per filter requires them all without repeating the item in the result.
        sql += u" AND EXISTS (SELECT 1 FROM POSItemVariantAttributeEntity AS attribute WHERE attribute.itemCode = "
               "item.itemCode AND attribute.attribute = ?%1 AND attribute.attributeValue = ?%2)"_s.arg(params.size() - 1)
                   .arg(params.size());
    }
    // The offset counts items, not pages: the second page starts at offset 10.
    sql += u" ORDER BY item.itemCode LIMIT ?2 OFFSET ?3"_s;
    co_return mapEntities(priceList, m_database->connection().queryList<POSItemEntity>(sql, params));
}

QCoro::Task<QStringList> POSItemRepository::getItemBrands(QString text)
{
    QStringList brands;
    // The wildcards are added in SQL around the bound text. An empty text matches every brand, but
    // items whose brand is NULL never match.
    m_database->connection().forEachRow(
        u"SELECT DISTINCT brand FROM POSItemEntity WHERE disabled = 0 AND brand LIKE '%' || ?1 || '%'"_s, {text}, {},
        [&brands](const SqlRow &row) { brands.append(row.text(u"brand"_s)); });
    co_return brands;
}

QCoro::Task<QList<POSBatch>> POSItemRepository::getBatchesByItemCode(QString itemCode, QString text)
{
    QList<POSBatch> batches;
    for (const POSItemBatchEntity &row : m_database->dao<POSItemBatchDAO>().getBatchesByItemCode(itemCode, text)) {
        batches.append(row.toDomainModel());
    }
    co_return batches;
}

QCoro::Task<std::optional<POSBatch>> POSItemRepository::getBatchWithSpecificSerial(QString itemCode,
                                                                                   QString serialNumber)
{
    const auto serial = m_database->dao<POSItemSerialDAO>().getSerialWithItemCode(itemCode, serialNumber);
    // A serial need not belong to a batch; without a batch number there is nothing to look up, and
    // the answer is the same as for an unknown serial.
    if (!serial || !serial->batchNumber) {
        co_return std::nullopt;
    }
    const auto batch = m_database->dao<POSItemBatchDAO>().getById(itemCode, *serial->batchNumber);
    co_return batch ? std::optional(batch->toDomainModel()) : std::nullopt;
}

QCoro::Task<QList<POSSerial>> POSItemRepository::getSerialsByItemCode(QString itemCode, QString serialText,
                                                                      QString batchCode)
{
    auto &dao = m_database->dao<POSItemSerialDAO>();
    QList<POSSerial> serials;
    // An empty batch code means no restriction by batch, so it selects the lookup by serial text
    // alone.
    for (const POSItemSerialEntity &row : batchCode.isEmpty() ? dao.getSerialsByItemCode(itemCode, serialText)
                                                              : dao.getSerialByBatchCode(itemCode, serialText, batchCode)) {
        serials.append(row.toDomainModel());
    }
    co_return serials;
}

QCoro::Task<std::optional<ItemPrice>> POSItemRepository::getItemPrice(QString priceList, QString itemCode,
                                                                      QString batchId)
{
    // The choice among several prices is left to the DAO, which is given the batch; the ranking in
    // listPrice plays no part here.
    const auto row = m_database->dao<POSItemPriceDAO>().getItemPrice(priceList, itemCode, batchId);
    co_return row ? std::optional(row->toDomain()) : std::nullopt;
}

QCoro::Task<std::vector<POSItemUnitOfMeasurementEntity>> POSItemRepository::getItemUnitOfMeasures(QString itemCode)
{
    // Hands out the stored rows themselves, while getUnitOfMeasurement converts its row to the
    // domain type.
    co_return m_database->dao<POSItemUnitOfMeasurementDAO>().getByItemCode(itemCode);
}

QCoro::Task<std::optional<ItemUnitOfMeasurement>> POSItemRepository::getUnitOfMeasurement(QString unitOfMeasurement,
                                                                                          QString itemCode)
{
    const auto row = m_database->dao<POSItemUnitOfMeasurementDAO>().getUomByItemCode(unitOfMeasurement, itemCode);
    co_return row ? std::optional(row->toDomain()) : std::nullopt;
}
