/*
 * Produces databases of older schema versions by creating the current schema and running undo
 * scripts backwards, from the newest step down to the wanted version. The scripts sit in a map
 * keyed by the version that each one leads back to, and each is written for the tables as the
 * later steps' scripts leave them, so none can be run alone or out of order. Tables are dropped
 * and recreated without copying rows, so test data has to be inserted after the build.
 */
#include "schema_history.h"

#include "pos_v3/database/pos_schema.h"
#include "pos_v3/database/sql_connection.h"

#include <QStringList>

#include <map>

using namespace Qt::StringLiterals;

namespace
{
// Begins with a comma and leaves the bracket open: it must follow at least one column, and the
// script that uses it closes the table, or adds further columns first as step 21 does.
const QString StoredRow =
    u", `dbId` INTEGER PRIMARY KEY AUTOINCREMENT, `lastUpdateLocal` TEXT, `lastUpdateServer` TEXT"_s;

// SQLite drops one column per ALTER TABLE, so each column gets its own statement. For columns a
// and b of T the result is two statements with one semicolon between them and none at the end,
// which is why scripts that append more SQL put their own semicolon in between.
QString dropColumns(const QString &table, const QStringList &columns)
{
    QStringList statements;
    for (const QString &column : columns) {
        statements.append(u"ALTER TABLE `"_s + table + u"` DROP COLUMN `"_s + column + u"`"_s);
    }
    return statements.join(u";"_s);
}

QString dropSettings(const QStringList &columns)
{
    return dropColumns(u"POSProfileSettingsEntity"_s, columns);
}

// Builds the view with itemColumns placed between itemGroupId and serialNumber, so steps 39 and 38
// can share the rest of the text. The left joins keep an item that has no batch, serial, barcode
// or ingredient, and multiply the others: two batches and three barcodes, with no serials or
// ingredients, give 2 x 3 = 6 rows.
QString itemView(const QStringList &itemColumns)
{
    QStringList select = {u"item.itemCode AS id"_s, u"item.itemTitle AS title"_s, u"item.disabled"_s,
                          u"item.quantity"_s, u"item.description"_s, u"batch.batchId AS batchNumber"_s,
                          u"item.itemGroupId"_s};
    for (const QString &column : itemColumns) {
        select.append(u"item."_s + column);
    }
    select << u"serial.serialNumber"_s << u"ingredient.drugActiveIngredient"_s << u"serial.status"_s
           << u"batch.expiryDate"_s << u"barcode.barcode"_s;
    return u"CREATE VIEW POSItemView AS SELECT "_s + select.join(u", "_s)
        + u" FROM POSItemEntity item LEFT JOIN POSItemBatchEntity batch ON batch.itemCode = item.itemCode "
          "LEFT JOIN POSItemSerialEntity serial ON serial.itemCode = item.itemCode "
          "LEFT JOIN POSItemBarcodeEntity barcode ON barcode.itemCode = item.itemCode "
          "LEFT JOIN POSDrugItemActiveIngredientEntity ingredient ON ingredient.itemCode = item.itemCode"_s;
}

// Used twice: step 39 rebuilds the view with these columns and step 37 drops them from the item
// table, so both must name the same set.
const QStringList CostColumns = {u"companyPartsMovementCode"_s,   u"companyGrossProfitCode"_s,
                                 u"companyCostMarkupPercentage"_s, u"warehousePartsMovementCode"_s,
                                 u"warehouseGrossProfitCode"_s,    u"warehouseCostMarkupPercentage"_s};

/// The script that undoes step n to n+1.
const std::map<int, QString> &undo()
{
    // Order matters most around POSItemView, as SQLite refuses to drop a column that a view uses.
    // Step 39 therefore drops the view before brand and minimumSellingRate, step 38 rebuilds it
    // without the cost columns so that step 37 can drop them, and step 18 removes it before step
    // 17 drops disabled. Some steps also reverse each other: 28 puts warehouse back on the batch
    // table and 27 takes it off again, so of the files built here only version 28 has it. Steps 20
    // and 8 have nothing to undo but keep an empty entry for the lookup.
    static const std::map<int, QString> scripts = {
        {57, dropColumns(u"POSTransactionEntity"_s, {u"sentForSubmission"_s})},
        {56, dropSettings({u"enableAutofillAmountInReturn"_s})},
        {55, dropSettings({u"defaultTransactionType"_s})},
        {54, dropSettings({u"restrictModesOfPaymentInReturn"_s})},
        {53, u"ALTER TABLE CustomerAddressEntity RENAME COLUMN area TO areaId;"
             "ALTER TABLE CustomerAddressEntity RENAME COLUMN city TO cityId"_s},
        {52, dropSettings({u"requireApprovalForCustomersWithNoCreditLimit"_s})},
        {51, u"DROP INDEX index_POSItemUnitOfMeasurementEntity_itemCode_unitOfMeasurement;"
             "DROP INDEX index_ItemAlternativeEntity_itemCode_alternativeItemCode;"
             "DROP INDEX index_ItemEquivalentEntity_itemCode_equivalentItemCode; DROP INDEX index_ItemTaxEntity_itemCode_id"_s},
        {50, u"DROP TABLE CustomerZatcaConfig; CREATE TABLE CustomerZatcaConfig (dbId INTEGER PRIMARY KEY AUTOINCREMENT, "
             "customerId TEXT NOT NULL, addressId TEXT, vat TEXT NOT NULL, FOREIGN KEY (customerId) REFERENCES "
             "POSCustomerEntity (id))"_s},
        {49, dropSettings({u"disableManualPicking"_s})},
        {48, dropSettings({u"allowUserToEditDiscount"_s, u"maximumItemDiscountPercentage"_s})},
        {47, dropColumns(u"POSTransactionEntity"_s, {u"isReadOnly"_s})},
        {46, dropSettings({u"enableReturnPolicy"_s})},
        {45, dropSettings({u"isZatcaEnabled"_s})},
        {44, dropColumns(u"POSTransactionEntity"_s, {u"serverId"_s})},
        {43, u"DROP INDEX index_POSItemEntity_brand_disabled"_s},
        {42, u"DROP TABLE ZatcaBuyerId; DROP TABLE CustomerZatcaConfig;"_s
                 + dropColumns(u"CustomerAddressEntity"_s, {u"countryCode"_s, u"buildingNumber"_s, u"postalCode"_s})},
        {41, dropSettings({u"deliveryNoteVexaposXml"_s, u"paymentEntryPrintFormatMobile"_s, u"quotationVexaposXml"_s})},
        {40, dropSettings({u"requireReturnReason"_s})},
        {39, u"DROP VIEW POSItemView;"_s + dropColumns(u"POSItemEntity"_s, {u"brand"_s, u"minimumSellingRate"_s})
                 + u";"_s + itemView(CostColumns)},
        {38, u"DROP VIEW POSItemView;"_s + itemView({})},
        {37, dropColumns(u"POSItemEntity"_s, CostColumns)},
        {36, dropSettings({u"enableUserLevelDiscountValidation"_s, u"requireApprovalOnExceedingDiscountOnItem"_s})},
        {35, u"DROP VIEW PaymentMethodPaymentEntryCount"_s},
        {34, dropSettings({u"enableLocationBasedItemPicking"_s, u"pickSlipPrintFormatMobile"_s})},
        {33, dropSettings({u"requireApprovalForCustomersWithOverdueInvoices"_s})},
        {32, u"DROP VIEW PaymentMethodTransactionCount"_s},
        {31, dropColumns(u"POSShiftAmountEntity"_s, {u"paymentType"_s})},
        {30, dropColumns(u"POSTransactionEntity"_s, {u"dueDate"_s})},
        {29, u"DROP TABLE POSSalesPersonEntity; DROP TABLE SalesPersonTransactionEntity;"_s
                 + dropSettings({u"allowUserToAddSalesPersonOnTransaction"_s, u"requireSalesPersonOnTransaction"_s})},
        {28, u"ALTER TABLE POSItemBatchEntity ADD COLUMN warehouse TEXT NOT NULL DEFAULT 'NA'"_s},
        {27, dropColumns(u"POSItemBatchEntity"_s, {u"warehouse"_s})},
        {26, dropColumns(u"POSShiftEntity"_s, {u"separateCashierAndPosUser"_s, u"cashier"_s, u"posUser"_s})},
        {25, dropColumns(u"PosMasterDataLoadStateEntity"_s, {u"nextTemplatePageId"_s}) + u";"_s
                 + dropColumns(u"POSItemEntity"_s, {u"variantOf"_s})
                 + u"; DROP TABLE TemplateAttributeValueEntity; DROP TABLE TemplateAttributeEntity; DROP TABLE TemplateEntity"_s},
        {24, dropColumns(u"POSTransactionItemEntity"_s, {u"selectedUOM"_s, u"basePrice"_s})},
        {23, dropColumns(u"POSTransactionEntity"_s, {u"isHeld"_s}) + u";"_s
                 + dropSettings({u"allowOnHoldTransactions"_s, u"maximumTransactionHoldingTimeMinutes"_s,
                                 u"maximumOnHoldTransactions"_s})},
        {22, dropSettings({u"priceList"_s}) + u"; ALTER TABLE POSItemEntity ADD COLUMN priceListRate REAL"_s},
        // The customer table of version 21: the columns step 5 to 6 made, with disabled added last.
        {21, u"DROP TABLE POSCustomerEntity; CREATE TABLE POSCustomerEntity (id TEXT, title TEXT NOT NULL, "
             "primaryPhone TEXT, primaryEmail TEXT, profilePicturePath TEXT, customerGroupId TEXT, customerTypeId TEXT, "
             "territoryId TEXT, nationalId TEXT, creditBalance REAL, outstanding REAL, creditLimit REAL, notes TEXT, "
             "cardNumber TEXT"_s
                 + StoredRow
                 + u", disabled INTEGER NOT NULL DEFAULT 0); CREATE UNIQUE INDEX index_POSCustomerEntity_id ON "
                   "POSCustomerEntity (id)"_s},
        {20, QString()},
        {19, dropColumns(u"POSTransactionEntity"_s, {u"isDraft"_s})},
        // Files of version 18 and older are made without the item view.
        {18, u"DROP VIEW POSItemView"_s},
        {17, dropColumns(u"POSItemEntity"_s, {u"disabled"_s})},
        {16, dropColumns(u"POSCustomerEntity"_s, {u"disabled"_s})},
        {15, u"DROP TABLE ItemEquivalentEntity; DROP TABLE ItemAlternativeEntity"_s},
        {14, dropColumns(u"POSItemBatchEntity"_s, {u"batchQty"_s})},
        {13, u"DROP TABLE POSCustomerPhoneEntity; DROP TABLE POSCustomerEmailEntity;"
             "CREATE TABLE POSCustomerPhoneEntity (customerId TEXT NOT NULL, id TEXT NOT NULL, title TEXT NOT NULL"_s
                 + StoredRow
                 + u"); CREATE TABLE POSCustomerEmailEntity (customerId TEXT NOT NULL, id TEXT NOT NULL, title TEXT NOT NULL"_s
                 + StoredRow
                 + u"); CREATE INDEX index_POSCustomerPhoneEntity_customerId ON POSCustomerPhoneEntity (customerId);"
                   "CREATE INDEX index_POSCustomerEmailEntity_customerId ON POSCustomerEmailEntity (customerId)"_s},
        {12, dropColumns(u"POSItemPriceEntity"_s, {u"priceList"_s, u"currency"_s}) + u";"_s
                 + dropColumns(u"PosMasterDataLoadStateEntity"_s, {u"nextItemPriceId"_s})},
        {11, u"DROP TABLE CustomerAddressEntity; CREATE TABLE CustomerAddressEntity (addressId TEXT NOT NULL, "
             "customerId TEXT NOT NULL, countryId TEXT NOT NULL, cityId TEXT NOT NULL, areaId TEXT NOT NULL, "
             "addressType TEXT NOT NULL, addressTitle TEXT NOT NULL, addressLine1 TEXT NOT NULL, addressLine2 TEXT, "
             "notes TEXT, gpsUrl TEXT"_s
                 + StoredRow + u")"_s},
        {10, u"DROP INDEX index_POSCustomerPhoneEntity_customerId; DROP INDEX index_POSCustomerEmailEntity_customerId"_s},
        {9, u"DROP TABLE UOMEntity"_s},
        {8, QString()},
        {7, u"DROP TABLE PosMasterDataLoadStateEntity; DROP TABLE AddressTypeEntity; DROP TABLE CustomerAddressEntity;"
            "CREATE TABLE POSCustomerAddressEntity (customerId TEXT NOT NULL, countryId TEXT, cityId TEXT, areaId TEXT, "
            "addressLine TEXT, notes TEXT, gpsUrl TEXT, id TEXT NOT NULL, title TEXT NOT NULL"_s
                + StoredRow + u")"_s},
        {6, dropColumns(u"POSItemEntity"_s, {u"imageUrl"_s})},
    };
    return scripts;
}
} // namespace

void buildSchemaVersion(SqlConnection &connection, int version)
{
    POSSchema::create(connection);
    // Step n leads from version n+1 back to n, so the wanted version's own step is the last to
    // run. With a current version of 58, asking for 55 runs steps 57, 56 and 55, and asking for 58
    // runs none.
    for (int step = POSSchema::Version - 1; step >= version; --step) {
        // at() throws std::out_of_range for a step without an entry. Version 5 fails this way, and
        // so does every older version once POSSchema::Version is raised without adding the undo
        // script of the new step.
        const QString script = undo().at(step);
        if (!script.isEmpty()) {
            connection.executeScript(script);
        }
    }
    // Stamped last, so the file bears the older number only after all scripts for it have run.
    connection.setUserVersion(version);
}
