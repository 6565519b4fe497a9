/*
 * Builds the ordered list of steps that bring an older POS database file up to the current layout.
 * Steps that only issue fixed SQL are assembled from statement lists by small text helpers and
 * run(). Steps that must look at the file first, or move rows between tables, are functions of
 * their own. posMigrations() hands out the one shared list, and nothing touches a file until a
 * step's function is called with a connection. Each step relies on the tables as the step before
 * left them, so they have to run in list order without gaps.
 */
#include "pos_migrations.h"

#include "database_error.h"
#include "pos_schema.h"
#include "sql_connection.h"

#include "app/core/logging.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace
{
using POSSchema::StoredRow;

/// Statements of one step, run in order.
std::function<void(SqlConnection &)> run(QStringList statements)
{
    // The list is moved into the closure because the step runs long after makeSteps has returned.
    // An empty list gives a step that does nothing, as for 20 to 21. A DatabaseError from one
    // statement leaves the loop, so the later statements of that step do not run.
    return [statements = std::move(statements)](SqlConnection &connection) {
        for (const QString &statement : statements) {
            connection.execute(statement);
        }
    };
}

// The table name is quoted here, but the column argument is a complete definition with its own
// quotes and type, such as "`imageUrl` TEXT". SQLite accepts an added NOT NULL column only with a
// non-null default, so such a definition has to bring one.
QString addColumn(const QString &table, const QString &column)
{
    return u"ALTER TABLE `"_s + table + u"` ADD COLUMN "_s + column;
}

QString addSetting(const QString &column)
{
    return addColumn(u"POSProfileSettingsEntity"_s, column);
}

/// A flag or count setting, 0 in the stored rows.
QString addIntegerSetting(const QString &name)
{
    // Takes the bare name, unlike addSetting, which expects the whole definition. The default also
    // fills the rows already stored, which the NOT NULL would otherwise rule out.
    return addSetting(u"`"_s + name + u"` INTEGER NOT NULL DEFAULT 0"_s);
}

// The type filter keeps a view or index of the same name from counting as a table. The callback
// runs only when a row comes back, so a missing table leaves the flag false.
bool hasTable(SqlConnection &connection, const QString &table)
{
    bool found = false;
    connection.forEachRow(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1"_s, {table}, {},
                          [&found](const SqlRow &) { found = true; });
    return found;
}

QStringList columnsOf(SqlConnection &connection, const QString &table)
{
    QStringList columns;
    connection.forEachRow(u"SELECT name FROM pragma_table_info(?1)"_s, {table}, {},
                          [&columns](const SqlRow &row) { columns.append(row.text(u"name"_s)); });
    return columns;
}

/// Makes the column nullable by the rename, add, copy and drop the steps use for it.
QStringList makeNullable(const QString &table, const QString &column)
{
    // Only the first letter changes, so areaId becomes oldAreaId and vat becomes oldVat. The
    // column name must not be empty, since its first character is read.
    const QString old = u"old"_s + column.at(0).toUpper() + column.mid(1);
    // The renamed column keeps its NOT NULL, so the values move to a fresh column without it. The
    // rename must come first to free the name, and the copy must precede the drop or the values
    // are lost. The new column ends up last in the table, so rows of this table must be copied by
    // column name afterwards. SQLite refuses to drop a column that is a key or is indexed.
    return {u"ALTER TABLE `"_s + table + u"` RENAME COLUMN `"_s + column + u"` TO `"_s + old + u"`"_s,
            addColumn(table, u"`"_s + column + u"` TEXT"_s),
            u"UPDATE `"_s + table + u"` SET `"_s + column + u"` = `"_s + old + u"`"_s,
            u"ALTER TABLE `"_s + table + u"` DROP COLUMN `"_s + old + u"`"_s};
}

/// The item search view over the given select list (the columns of the steps that made it).
QStringList recreateItemView(const QStringList &itemColumns)
{
    // The extra item columns go in after itemGroupId and before serialNumber, whereas
    // POSSchema::itemViewStatement puts serialNumber first. An upgraded file and a new one can
    // therefore differ in column order, and the view has to be read by column name.
    QStringList select = {u"item.itemCode AS id"_s, u"item.itemTitle AS title"_s, u"item.disabled"_s,
                          u"item.quantity"_s, u"item.description"_s, u"batch.batchId AS batchNumber"_s,
                          u"item.itemGroupId"_s};
    for (const QString &column : itemColumns) {
        select.append(u"item."_s + column);
    }
    select << u"serial.serialNumber"_s << u"ingredient.drugActiveIngredient"_s << u"serial.status"_s
           << u"batch.expiryDate"_s << u"barcode.barcode"_s;
    // The drop is what makes the new column list take effect: with a view of that name still
    // there, CREATE VIEW IF NOT EXISTS would succeed and keep the old one. The left joins keep an
    // item that has no batch, serial, barcode or ingredient, with NULL in those columns.
    return {u"DROP VIEW IF EXISTS `POSItemView`"_s,
            u"CREATE VIEW IF NOT EXISTS `POSItemView` AS SELECT "_s + select.join(u", "_s)
                + u" FROM POSItemEntity item "
                  "LEFT JOIN POSItemBatchEntity batch ON batch.itemCode = item.itemCode "
                  "LEFT JOIN POSItemSerialEntity serial ON serial.itemCode = item.itemCode "
                  "LEFT JOIN POSItemBarcodeEntity barcode ON barcode.itemCode = item.itemCode "
                  "LEFT JOIN POSDrugItemActiveIngredientEntity ingredient ON ingredient.itemCode = item.itemCode"_s};
}

// These are the columns step 37 to 38 adds, so only the view steps after it may name them. The
// list is built during start-up, so posMigrations() must not be called from another file's static
// initialiser.
const QStringList CostColumns = {u"companyPartsMovementCode"_s,   u"companyGrossProfitCode"_s,
                                 u"companyCostMarkupPercentage"_s, u"warehousePartsMovementCode"_s,
                                 u"warehouseGrossProfitCode"_s,    u"warehouseCostMarkupPercentage"_s};

/// Old address rows are carried over (the new table requires columns the old one may leave
/// empty, and its address id); the rows would otherwise stop the step on every open.
void migrate7To8(SqlConnection &connection)
{
    connection.execute(u"CREATE TABLE IF NOT EXISTS `PosMasterDataLoadStateEntity` (`posProfileId` TEXT NOT NULL, "
                       "`nextItemPageId` TEXT, `nextCustomerPageId` TEXT, PRIMARY KEY (`posProfileId`))"_s);
    // StoredRow brings its own leading comma, which is why it directly follows the last column.
    // The names used here, such as areaId and cityId, are the ones steps 11 to 12 and 53 to 54
    // later look for.
    connection.execute(u"CREATE TABLE IF NOT EXISTS `CustomerAddressEntity` (`addressId` TEXT NOT NULL, "
                       "`customerId` TEXT NOT NULL, `countryId` TEXT NOT NULL, `cityId` TEXT NOT NULL, "
                       "`areaId` TEXT NOT NULL, `addressType` TEXT NOT NULL, `addressTitle` TEXT NOT NULL, "
                       "`addressLine1` TEXT NOT NULL, `addressLine2` TEXT, `notes` TEXT, `gpsUrl` TEXT"_s
                       + StoredRow + u")"_s);
    if (hasTable(connection, u"POSCustomerAddressEntity"_s)) {
        // The old id becomes addressId and addressLine becomes addressLine1. NULL in countryId,
        // cityId, areaId or addressLine turns into '' to satisfy NOT NULL, while title and
        // customerId go over unchanged. The old table has no source for addressType, which gets
        // '', and addressLine2 is not named, so it is NULL. The old table may be dropped only
        // after this copy.
        connection.execute(u"INSERT INTO `CustomerAddressEntity` (addressId, customerId, countryId, cityId, areaId, "
                           "addressType, addressTitle, addressLine1, notes, gpsUrl, dbId, lastUpdateLocal, "
                           "lastUpdateServer) SELECT id, customerId, COALESCE(countryId, ''), COALESCE(cityId, ''), "
                           "COALESCE(areaId, ''), '', title, COALESCE(addressLine, ''), notes, gpsUrl, dbId, "
                           "lastUpdateLocal, lastUpdateServer FROM `POSCustomerAddressEntity`"_s);
        connection.execute(u"DROP TABLE `POSCustomerAddressEntity`"_s);
    }
    connection.execute(u"CREATE TABLE IF NOT EXISTS `AddressTypeEntity` (`id` TEXT NOT NULL, `title` TEXT NOT NULL"_s
                       + StoredRow + u")"_s);
}

/// The address id that the customer store writes belongs to the address table; files that came
/// through the earlier form of step 7 to 8 lack it there.
void migrate8To9(SqlConnection &connection)
{
    connection.execute(addColumn(u"AddressTypeEntity"_s, u"`addressId` TEXT"_s));
    // Adding a column that exists is an error, hence the look first. A file that has just run
    // migrate7To8 already has addressId and skips this; one that lacks it gets '' in its stored
    // rows.
    if (!columnsOf(connection, u"CustomerAddressEntity"_s).contains(u"addressId"_s)) {
        connection.execute(addColumn(u"CustomerAddressEntity"_s, u"`addressId` TEXT NOT NULL DEFAULT ''"_s));
    }
}

/// The customer table is rebuilt with the current columns, copied by name: the old table has its
/// columns in another order (disabled was added last), so a copy by position would shift them.
void migrate21To22(SqlConnection &connection)
{
    struct NewColumn {
        QString name;
        QString fallback; // for a NOT NULL column that the old table lacks or leaves NULL
    };
    // The order here only has to be the same for names and values, since the insert lists its
    // columns. The old layout is read from the file below, before the table is dropped.
    const std::vector<NewColumn> columns = {
        {u"id"_s, {}},           {u"title"_s, {}},        {u"disabled"_s, u"0"_s},       {u"primaryPhone"_s, {}},
        {u"primaryEmail"_s, {}}, {u"profilePicturePath"_s, {}}, {u"customerGroupId"_s, {}}, {u"customerTypeId"_s, {}},
        {u"territoryId"_s, {}},  {u"nationalId"_s, {}},   {u"totalUnpaid"_s, u"0"_s},    {u"creditLimit"_s, u"0"_s},
        {u"notes"_s, {}},        {u"cardNumber"_s, {}},   {u"totalUnpaidAmountOffline"_s, {}}, {u"dbId"_s, {}},
        {u"lastUpdateLocal"_s, {}}, {u"lastUpdateServer"_s, {}},
    };
    const QStringList oldColumns = columnsOf(connection, u"POSCustomerEntity"_s);
    QStringList names;
    QStringList values;
    for (const NewColumn &column : columns) {
        const bool present = oldColumns.contains(column.name);
        // An absent column without a fallback is left out of the insert and becomes NULL in the
        // new table. That suits the nullable columns; id and title are NOT NULL without a
        // fallback, so the old table must have them.
        if (!present && column.fallback.isEmpty()) {
            continue;
        }
        names.append(column.name);
        // Three cases: an absent totalUnpaid gives the literal 0, a present one gives
        // COALESCE(totalUnpaid, 0), and a column without a fallback, such as title, is copied as
        // it is.
        values.append(!present             ? column.fallback
                          : column.fallback.isEmpty() ? column.name
                                                      : u"COALESCE("_s + column.name + u", "_s + column.fallback + u")"_s);
    }
    // The list is run at once on this connection. Dropping POSCustomerEntity2 first ensures that
    // the create makes an empty table. The rows are copied before the old table goes, and the
    // rename follows the drop because the name must be free. Index names are unique across an
    // SQLite database, so the old index has to be gone before its name is used again. The new
    // unique index fails if two customers share an id.
    run({u"DROP TABLE IF EXISTS `POSCustomerEntity2`"_s,
         u"CREATE TABLE IF NOT EXISTS `POSCustomerEntity2` (`id` TEXT NOT NULL, `title` TEXT NOT NULL, "
         "`disabled` INTEGER NOT NULL, `primaryPhone` TEXT, `primaryEmail` TEXT, `profilePicturePath` TEXT, "
         "`customerGroupId` TEXT, `customerTypeId` TEXT, `territoryId` TEXT, `nationalId` TEXT, "
         "`totalUnpaid` REAL NOT NULL, `creditLimit` REAL NOT NULL, `notes` TEXT, `cardNumber` TEXT, "
         "`totalUnpaidAmountOffline` TEXT"_s
             + StoredRow + u")"_s,
         u"INSERT INTO `POSCustomerEntity2` ("_s + names.join(u", "_s) + u") SELECT "_s + values.join(u", "_s)
             + u" FROM `POSCustomerEntity`"_s,
         u"DROP TABLE `POSCustomerEntity`"_s, u"DROP INDEX IF EXISTS `index_POSCustomerEntity_id`"_s,
         u"ALTER TABLE `POSCustomerEntity2` RENAME TO `POSCustomerEntity`"_s,
         u"CREATE UNIQUE INDEX `index_POSCustomerEntity_id` ON `POSCustomerEntity` (`id`)"_s})(connection);
}

void migrate27To28(SqlConnection &connection)
{
    // With the column already present, ADD COLUMN throws; the error is logged and kept here so
    // that the upgrade goes on. Step 28 to 29 then drops the column, which has to exist by that
    // point.
    try {
        connection.execute(addColumn(u"POSItemBatchEntity"_s, u"`warehouse` TEXT NOT NULL DEFAULT 'NA'"_s));
    } catch (const DatabaseError &error) {
        makeLogger(u"Migration 27-28"_s)
            .error(u"Ignoring duplicate warehouse column to POSItemBatchEntity "_s, error.message());
    }
}

/// Rows stored twice under the new unique key would stop the index, and with it every open; the
/// newest of each pair stays.
QStringList uniqueIndexKeepingNewest(const QString &table, const QString &first, const QString &second)
{
    // The newest row is the one with the highest dbId. With (A, Box) stored as 3 and 8 and (A,
    // Piece) as 5, the subquery yields 8 and 5, and row 3 is deleted. The index name follows the
    // pattern of index() in the schema file, so upgraded and new files carry the same name.
    return {u"DELETE FROM `"_s + table + u"` WHERE dbId NOT IN (SELECT MAX(dbId) FROM `"_s + table + u"` GROUP BY `"_s
                + first + u"`, `"_s + second + u"`)"_s,
            u"CREATE UNIQUE INDEX `index_"_s + table + u"_"_s + first + u"_"_s + second + u"` ON `"_s + table + u"` (`"_s
                + first + u"`, `"_s + second + u"`)"_s};
}

std::vector<MigrationStep> makeSteps()
{
    const QString tx = u"POSTransactionEntity"_s;
    const QString item = u"POSItemEntity"_s;
    // Each endVersion is the next startVersion. A new step goes at the end, and the same change
    // belongs in the POSSchema statements, which describe a new file. Step 25 to 26 takes its
    // three template tables by zero-based position, 52 to 54, so an entry inserted or removed
    // earlier in tableStatements() would make it create other tables. The two count views also
    // take their current text from POSSchema, so changing that text changes what steps 32 to 33
    // and 35 to 36 run.
    std::vector<MigrationStep> steps = {
        {6, 7, run({addColumn(item, u"`imageUrl` TEXT"_s)})},
        {7, 8, migrate7To8},
        {8, 9, migrate8To9},
        {9, 10, run({u"CREATE TABLE IF NOT EXISTS `UOMEntity` (`id` TEXT NOT NULL, `mustBeWholeNumber` INTEGER NOT NULL"_s
                     + StoredRow + u")"_s})},
        {10, 11, run({u"CREATE INDEX IF NOT EXISTS `index_POSCustomerPhoneEntity_customerId` ON `POSCustomerPhoneEntity` (`customerId`)"_s,
                      u"CREATE INDEX IF NOT EXISTS `index_POSCustomerEmailEntity_customerId` ON `POSCustomerEmailEntity` (`customerId`)"_s})},
        {11, 12, run(makeNullable(u"CustomerAddressEntity"_s, u"areaId"_s))},
        {12, 13, run({addColumn(u"POSItemPriceEntity"_s, u"`priceList` TEXT"_s), addColumn(u"POSItemPriceEntity"_s, u"`currency` TEXT"_s),
                      addColumn(u"PosMasterDataLoadStateEntity"_s, u"`nextItemPriceId` TEXT"_s)})},
        {13, 14, [](SqlConnection &connection) {
             // Several statements in one text need executeScript. The rebuild renames title to
             // phone in one table and to email in the other, keeping each row's dbId. Both old
             // tables are dropped only after their rows are copied, which frees the names for the
             // renames.
             connection.executeScript(
                 u"CREATE TABLE IF NOT EXISTS `CustomerPhoneEntity` (`customerId` TEXT NOT NULL, `phone` TEXT NOT NULL"_s + StoredRow
                 + u"); INSERT INTO `CustomerPhoneEntity` (customerId, phone, dbId, lastUpdateLocal, lastUpdateServer) "
                   "SELECT customerId, title, dbId, lastUpdateLocal, lastUpdateServer FROM `POSCustomerPhoneEntity`; "
                   "DROP TABLE `POSCustomerPhoneEntity`; ALTER TABLE `CustomerPhoneEntity` RENAME TO `POSCustomerPhoneEntity`;"
                   "CREATE TABLE IF NOT EXISTS `CustomerEmailEntity` (`customerId` TEXT NOT NULL, `email` TEXT NOT NULL"_s
                 + StoredRow
                 + u"); INSERT INTO `CustomerEmailEntity` (customerId, email, dbId, lastUpdateLocal, lastUpdateServer) "
                   "SELECT customerId, title, dbId, lastUpdateLocal, lastUpdateServer FROM `POSCustomerEmailEntity`; "
                   "DROP TABLE `POSCustomerEmailEntity`; ALTER TABLE `CustomerEmailEntity` RENAME TO `POSCustomerEmailEntity`;"_s);
         }},
        {14, 15, run({addColumn(u"POSItemBatchEntity"_s, u"`batchQty` REAL NOT NULL DEFAULT 0"_s)})},
        {15, 16, run({u"CREATE TABLE IF NOT EXISTS `ItemEquivalentEntity` (`itemCode` TEXT NOT NULL, `equivalentItemCode` TEXT NOT NULL"_s
                          + StoredRow + u")"_s,
                      u"CREATE TABLE IF NOT EXISTS `ItemAlternativeEntity` (`itemCode` TEXT NOT NULL, `alternativeItemCode` TEXT NOT NULL"_s
                          + StoredRow + u")"_s})},
        {16, 17, run({addColumn(u"POSCustomerEntity"_s, u"`disabled` INTEGER NOT NULL DEFAULT 0"_s)})},
        {17, 18, run({addColumn(item, u"`disabled` INTEGER NOT NULL DEFAULT 0"_s)})},
        // A file without the view has nothing to drop; the drop no longer stops the upgrade.
        {18, 19, run(recreateItemView({}))},
        {19, 20, run({addColumn(tx, u"`isDraft` INTEGER NOT NULL DEFAULT 0"_s)})},
        {20, 21, run({})},
        {21, 22, migrate21To22},
        {22, 23, run({addSetting(u"`priceList` TEXT NOT NULL DEFAULT 'Standard Selling'"_s),
                      u"ALTER TABLE `POSItemEntity` DROP COLUMN `priceListRate`"_s})},
        {23, 24, run({addColumn(tx, u"`isHeld` INTEGER NOT NULL DEFAULT 0"_s), addIntegerSetting(u"allowOnHoldTransactions"_s),
                      addIntegerSetting(u"maximumTransactionHoldingTimeMinutes"_s), addIntegerSetting(u"maximumOnHoldTransactions"_s)})},
        {24, 25, run({addColumn(u"POSTransactionItemEntity"_s, u"`selectedUOM` TEXT"_s),
                      addColumn(u"POSTransactionItemEntity"_s, u"`basePrice` REAL NOT NULL DEFAULT 0"_s)})},
        {25, 26, run({addColumn(u"PosMasterDataLoadStateEntity"_s, u"`nextTemplatePageId` TEXT"_s), addColumn(item, u"`variantOf` TEXT"_s),
                      POSSchema::tableStatements().at(52), POSSchema::tableStatements().at(53),
                      POSSchema::tableStatements().at(54)})},
        {26, 27, run({addColumn(u"POSShiftEntity"_s, u"`separateCashierAndPosUser` INTEGER NOT NULL DEFAULT 0"_s),
                      addColumn(u"POSShiftEntity"_s, u"`cashier` INTEGER NOT NULL DEFAULT 1"_s),
                      addColumn(u"POSShiftEntity"_s, u"`posUser` INTEGER NOT NULL DEFAULT 1"_s)})},
        {27, 28, migrate27To28},
        {28, 29, run({u"ALTER TABLE `POSItemBatchEntity` DROP COLUMN `warehouse`"_s})},
        // The id is TEXT: the type name String gave it numeric affinity, which turned ids made of
        // digits into numbers (losing leading zeros) that the strict reads then refuse.
        {29, 30, run({u"CREATE TABLE IF NOT EXISTS `POSSalesPersonEntity` (`id` TEXT NOT NULL, `title` TEXT NOT NULL, PRIMARY KEY (`id`))"_s,
                      addIntegerSetting(u"allowUserToAddSalesPersonOnTransaction"_s),
                      u"CREATE TABLE IF NOT EXISTS `SalesPersonTransactionEntity` (`dbTransactionId` INTEGER, "
                      "`salesPersonId` TEXT NOT NULL, PRIMARY KEY (`dbTransactionId`, `salesPersonId`))"_s,
                      addIntegerSetting(u"requireSalesPersonOnTransaction"_s)})},
        {30, 31, run({addColumn(tx, u"`dueDate` TEXT"_s)})},
        {31, 32, run({addColumn(u"POSShiftAmountEntity"_s, u"`paymentType` TEXT"_s)})},
        {32, 33, run({u"DROP VIEW IF EXISTS `PaymentMethodTransactionCount`"_s, POSSchema::paymentMethodTransactionCountStatement()})},
        {33, 34, run({addIntegerSetting(u"requireApprovalForCustomersWithOverdueInvoices"_s)})},
        {34, 35, run({addIntegerSetting(u"enableLocationBasedItemPicking"_s), addSetting(u"`pickSlipPrintFormatMobile` TEXT"_s)})},
        {35, 36, run({u"DROP VIEW IF EXISTS `PaymentMethodPaymentEntryCount`"_s, POSSchema::paymentMethodPaymentEntryCountStatement()})},
        {36, 37, run({addIntegerSetting(u"enableUserLevelDiscountValidation"_s), addIntegerSetting(u"requireApprovalOnExceedingDiscountOnItem"_s)})},
        {37, 38, run({addColumn(item, u"`companyPartsMovementCode` TEXT NOT NULL DEFAULT ''"_s),
                      addColumn(item, u"`companyGrossProfitCode` TEXT NOT NULL DEFAULT ''"_s),
                      addColumn(item, u"`companyCostMarkupPercentage` REAL NOT NULL DEFAULT 0.0"_s),
                      addColumn(item, u"`warehousePartsMovementCode` TEXT NOT NULL DEFAULT ''"_s),
                      addColumn(item, u"`warehouseGrossProfitCode` TEXT NOT NULL DEFAULT ''"_s),
                      addColumn(item, u"`warehouseCostMarkupPercentage` REAL NOT NULL DEFAULT 0.0"_s)})},
        {38, 39, run(recreateItemView(CostColumns))},
        {39, 40, run(QStringList{addColumn(item, u"`brand` TEXT"_s), addColumn(item, u"`minimumSellingRate` REAL NOT NULL DEFAULT 0.0"_s)}
                     + recreateItemView(CostColumns + QStringList{u"brand"_s, u"minimumSellingRate"_s}))},
        {40, 41, run({addIntegerSetting(u"requireReturnReason"_s)})},
        {41, 42, run({addSetting(u"`deliveryNoteVexaposXml` TEXT"_s), addSetting(u"`paymentEntryPrintFormatMobile` TEXT"_s),
                      addSetting(u"`quotationVexaposXml` TEXT"_s)})},
        {42, 43, run({u"CREATE TABLE IF NOT EXISTS `CustomerZatcaConfig` (`dbId` INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "`customerId` TEXT NOT NULL, `addressId` TEXT, `vat` TEXT NOT NULL, FOREIGN KEY (`customerId`) "
                      "REFERENCES `POSCustomerEntity` (`id`))"_s,
                      u"CREATE TABLE IF NOT EXISTS `ZatcaBuyerId` (`dbId` INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "`customerId` TEXT NOT NULL, `typeCode` TEXT NOT NULL, `typeName` TEXT NOT NULL, `value` TEXT NOT NULL, "
                      "FOREIGN KEY (`customerId`) REFERENCES `POSCustomerEntity` (`id`))"_s,
                      addColumn(u"CustomerAddressEntity"_s, u"`countryCode` TEXT"_s),
                      addColumn(u"CustomerAddressEntity"_s, u"`buildingNumber` TEXT"_s),
                      addColumn(u"CustomerAddressEntity"_s, u"`postalCode` TEXT"_s)})},
        {43, 44, run({u"CREATE INDEX `index_POSItemEntity_brand_disabled` ON `POSItemEntity` (`brand`, `disabled`)"_s})},
        {44, 45, run({addColumn(tx, u"`serverId` TEXT"_s)})},
        {45, 46, run({addIntegerSetting(u"isZatcaEnabled"_s)})},
        {46, 47, run({addIntegerSetting(u"enableReturnPolicy"_s)})},
        {47, 48, run({addColumn(tx, u"`isReadOnly` INTEGER NOT NULL DEFAULT 0"_s)})},
        {48, 49, run({addIntegerSetting(u"allowUserToEditDiscount"_s), addSetting(u"`maximumItemDiscountPercentage` REAL NOT NULL DEFAULT 0"_s)})},
        {49, 50, run({addIntegerSetting(u"disableManualPicking"_s)})},
        {50, 51, run(makeNullable(u"CustomerZatcaConfig"_s, u"vat"_s))},
        {51, 52, run(uniqueIndexKeepingNewest(u"POSItemUnitOfMeasurementEntity"_s, u"itemCode"_s, u"unitOfMeasurement"_s)
                     + uniqueIndexKeepingNewest(u"ItemAlternativeEntity"_s, u"itemCode"_s, u"alternativeItemCode"_s)
                     + uniqueIndexKeepingNewest(u"ItemEquivalentEntity"_s, u"itemCode"_s, u"equivalentItemCode"_s)
                     + uniqueIndexKeepingNewest(u"ItemTaxEntity"_s, u"itemCode"_s, u"id"_s))},
        {52, 53, run({addIntegerSetting(u"requireApprovalForCustomersWithNoCreditLimit"_s)})},
        {53, 54, run({u"DROP TABLE IF EXISTS `POSCityEntity`"_s, u"DROP TABLE IF EXISTS `POSAreaEntity`"_s,
                      u"ALTER TABLE `CustomerAddressEntity` RENAME COLUMN `areaId` TO `area`"_s,
                      u"ALTER TABLE `CustomerAddressEntity` RENAME COLUMN `cityId` TO `city`"_s})},
        {54, 55, run({addIntegerSetting(u"restrictModesOfPaymentInReturn"_s)})},
        {55, 56, run({addSetting(u"`defaultTransactionType` TEXT"_s)})},
        {56, 57, run({addIntegerSetting(u"enableAutofillAmountInReturn"_s)})},
        {57, 58, run({addColumn(tx, u"`sentForSubmission` INTEGER NOT NULL DEFAULT 0"_s)})},
    };
    return steps;
}
} // namespace

const std::vector<MigrationStep> &posMigrations()
{
    // Built on the first call, which also builds the POSSchema table list that one step reads. The
    // reference stays valid for the rest of the process.
    static const std::vector<MigrationStep> steps = makeSteps();
    return steps;
}
