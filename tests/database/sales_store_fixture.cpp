/*
 * Gives each test its own SQLite file, with plain-SQL helpers to fill it and read it back.
 * openDatabase must run first: it sets the shared database pointer that the insert and read
 * helpers go through, and a later call points them at the new file. The small row types each take
 * one value from a result row, so the queries that use them name their column "value".
 */
#include "sales_store_fixture.h"

#include "pos_v3/database/pos_migrations.h"

using namespace Qt::StringLiterals;

namespace
{
struct NumberRow {
    double value = 0;
    static NumberRow fromRow(const SqlRow &row) { return {row.real(u"value"_s)}; }
};

struct CountRow {
    qint64 value = 0;
    static CountRow fromRow(const SqlRow &row) { return {row.integer(u"value"_s)}; }
};

struct TextRow {
    QString value;
    static TextRow fromRow(const SqlRow &row) { return {row.text(u"value"_s)}; }
};
} // namespace

std::shared_ptr<POSDatabase> SalesStoreFixture::openDatabase()
{
    // The counter goes up before it is used, so the first file is store-1.db and the next open
    // starts on a new store-2.db.
    m_database = POSDatabase::open(m_dir.filePath(u"store-%1.db"_s.arg(++m_fileNumber)), posMigrations());
    return m_database;
}

void SalesStoreFixture::insertItem(const QString &itemCode, double quantity)
{
    m_database->connection().execute(
        u"INSERT INTO POSItemEntity (itemCode, itemTitle, disabled, itemGroupId, isBatchRequired, isSerialRequired, "
        "attributes, maxAllowedDiscountPercent, quantity, defaultUOM, description, imageUrl, companyPartsMovementCode, "
        "companyGrossProfitCode, companyCostMarkupPercentage, warehousePartsMovementCode, warehouseGrossProfitCode, "
        "warehouseCostMarkupPercentage, minimumSellingRate) VALUES (?1, ?1, 0, 'Drugs', 0, 0, 'colour', 10.0, ?2, 'Nos', "
        "'', 'image.png', '', '', 0.0, '', '', 0.0, 0.0)"_s,
        {itemCode, quantity});
}

void SalesStoreFixture::insertUnit(const QString &itemCode, const QString &unit, double conversionFactor)
{
    m_database->connection().execute(
        u"INSERT INTO POSItemUnitOfMeasurementEntity (itemCode, unitOfMeasurement, conversionFactor) VALUES (?1, ?2, ?3)"_s,
        {itemCode, unit, conversionFactor});
}

void SalesStoreFixture::insertBatch(const QString &itemCode, const QString &batchId, double quantity)
{
    // The numbers follow the argument list, not the column list: ?1 is the item code and ?2 the
    // batch.
    m_database->connection().execute(
        u"INSERT INTO POSItemBatchEntity (batchId, itemCode, batchQty) VALUES (?2, ?1, ?3)"_s, {itemCode, batchId, quantity});
}

void SalesStoreFixture::insertSerial(const QString &itemCode, const QString &serialNumber, const QString &status)
{
    m_database->connection().execute(
        u"INSERT INTO POSItemSerialEntity (serialNumber, itemCode, status) VALUES (?2, ?1, ?3)"_s,
        {itemCode, serialNumber, status});
}

double SalesStoreFixture::itemQuantity(const QString &itemCode)
{
    // value() throws when the item has no row, so a missing item cannot read as a quantity of 0.
    return m_database->connection()
        .querySingle<NumberRow>(u"SELECT quantity AS value FROM POSItemEntity WHERE itemCode = ?1"_s, {itemCode})
        .value()
        .value;
}

double SalesStoreFixture::batchQuantity(const QString &itemCode, const QString &batchId)
{
    return m_database->connection()
        .querySingle<NumberRow>(u"SELECT batchQty AS value FROM POSItemBatchEntity WHERE itemCode = ?1 AND batchId = ?2"_s,
                                {itemCode, batchId})
        .value()
        .value;
}

std::optional<QString> SalesStoreFixture::serialStatus(const QString &itemCode, const QString &serialNumber)
{
    const auto row = m_database->connection().querySingle<TextRow>(
        u"SELECT status AS value FROM POSItemSerialEntity WHERE itemCode = ?1 AND serialNumber = ?2"_s,
        {itemCode, serialNumber});
    return row ? std::optional(row->value) : std::nullopt;
}

// The text goes straight after FROM, so a caller may add a condition, as in "POSCustomerEntity
// WHERE dbId = 1". COUNT(*) yields one row even when nothing matches, so the result is read
// without a check.
int SalesStoreFixture::rowCount(const QString &table)
{
    // Test tables only: the name is one of the schema's.
    return int(m_database->connection().querySingle<CountRow>(u"SELECT COUNT(*) AS value FROM "_s + table)->value);
}
