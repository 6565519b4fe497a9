/*
 * Holds the SQL text of the current database layout and runs it on a connection. Small helpers
 * assemble the statements, and each list is built once, on first use, and then shared. create()
 * lays down tables, indexes and views in that order. The lookup indexes and the unversioned tables
 * are separate groups with their own entry points, and their statements can be repeated on a file
 * that already has them. The upgrade steps borrow some of these statements, so the texts, and the
 * positions in the table list, matter beyond a new file.
 */
#include "pos_schema.h"

#include "sql_connection.h"

using namespace Qt::StringLiterals;

namespace
{
using POSSchema::StoredRow;

/// Batches and serials go with their item.
const QString ItemCascade =
    u"FOREIGN KEY (`itemCode`) REFERENCES `POSItemEntity` (`itemCode`) ON UPDATE NO ACTION ON DELETE CASCADE"_s;

// The columns argument is raw SQL, including any table constraints at its end. IF NOT EXISTS
// leaves an existing table as it is, even when its columns differ, so a definition changed here
// reaches existing files only through an upgrade step.
QString table(const QString &name, const QString &columns)
{
    return u"CREATE TABLE IF NOT EXISTS `"_s + name + u"` ("_s + columns + u")"_s;
}

// SQLite wants table constraints after all column definitions, so StoredRow goes in between.
// StoredRow brings its own leading comma, which means the columns text must not end in one. The
// comma before the constraints is added only when there are some, since a trailing comma would be
// a syntax error. For POSItemBatchEntity the result is its five columns, the stored row, then the
// foreign key to the item.
QString storedRowTable(const QString &name, const QString &columns, const QString &constraints = {})
{
    return table(name, columns + StoredRow + (constraints.isEmpty() ? QString() : u", "_s + constraints));
}

/// The layout of the identifier lookups: an optional first column, id and title, the stored row.
QString lookupTable(const QString &name, const QString &firstColumn = {})
{
    // The optional column carries its own trailing comma, so both forms join cleanly. With "code"
    // the text starts "`code` TEXT NOT NULL, `id` TEXT NOT NULL"; without it, it starts at `id`.
    const QString first = firstColumn.isEmpty() ? QString() : u"`"_s + firstColumn + u"` TEXT NOT NULL, "_s;
    return storedRowTable(name, first + u"`id` TEXT NOT NULL, `title` TEXT NOT NULL"_s);
}

// The name is derived from the table and its columns: ItemTaxEntity with itemCode and id gives
// index_ItemTaxEntity_itemCode_id. Upgrade steps spell out the same names, so changing the pattern
// would make upgraded and new files differ. There is no IF NOT EXISTS, so running a statement
// against a file that already has the index is an error. The column list must not be empty.
QString index(bool unique, const QString &table, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns) {
        quoted.append(u"`"_s + column + u"`"_s);
    }
    // The parentheses around the choice are needed because + binds tighter than ?:. Without them
    // the table and columns would be appended to the non-unique form only. The name joins the bare
    // column names, while the column list uses the quoted ones.
    return (unique ? u"CREATE UNIQUE INDEX `index_"_s : u"CREATE INDEX `index_"_s) + table + u"_"_s
        + columns.join(u"_"_s) + u"` ON `"_s + table + u"` ("_s + quoted.join(u", "_s) + u")"_s;
}
} // namespace

// The position of an entry is part of its meaning: the upgrade from 25 to 26 reads entries 52 to
// 54, counted from zero, which are the template tables numbered 53 to 55 here. A new table
// therefore goes at the end, and removing an earlier one shifts them. Order does not matter for
// foreign keys, because SQLite does not look for the parent when a table is created:
// POSItemBatchEntity names POSItemEntity, which comes later in the list.
const std::vector<QString> &POSSchema::tableStatements()
{
    // Many NOT NULL columns have no default here, although the upgrade step that adds them gives
    // one. For example, isDraft has DEFAULT 0 in an upgraded file and none in a new one, so an
    // insert that leaves it out works in the first and fails in the second. Inserts should name
    // every NOT NULL column. Keys declared AUTOINCREMENT are not handed out again after a row is
    // deleted.
    static const std::vector<QString> statements = {
        // 1
        table(u"POSShiftEntity"_s,
              u"`dbShiftId` INTEGER PRIMARY KEY AUTOINCREMENT, `shiftId` TEXT NOT NULL, `userId` TEXT NOT NULL, "
              "`profileId` TEXT NOT NULL, `currency` TEXT NOT NULL, `timestamp` TEXT NOT NULL, `isClosed` INTEGER NOT NULL, "
              "`separateCashierAndPosUser` INTEGER NOT NULL, `cashier` INTEGER NOT NULL, `posUser` INTEGER NOT NULL"_s),
        // 2
        table(u"POSShiftAmountEntity"_s,
              u"`dbAmountId` INTEGER PRIMARY KEY AUTOINCREMENT, `dbShiftId` INTEGER NOT NULL, `paymentMethod` TEXT NOT NULL, "
              "`amount` REAL NOT NULL, `paymentType` TEXT, FOREIGN KEY (`dbShiftId`) REFERENCES `POSShiftEntity` "
              "(`dbShiftId`) ON UPDATE NO ACTION ON DELETE NO ACTION"_s),
        // 3
        table(u"POSTransactionEntity"_s,
              u"`dbTransactionId` INTEGER PRIMARY KEY AUTOINCREMENT, `transactionId` TEXT, `serverId` TEXT, "
              "`transactionType` TEXT NOT NULL, `shiftId` TEXT NOT NULL, `userId` TEXT NOT NULL, `deviceId` TEXT NOT NULL, "
              "`customerId` TEXT NOT NULL, `grandTotal` REAL NOT NULL, `changeAmount` REAL NOT NULL, `currency` TEXT NOT NULL, "
              "`timestamp` TEXT NOT NULL, `forceOnline` INTEGER NOT NULL, `isDraft` INTEGER NOT NULL, `isHeld` INTEGER NOT NULL, "
              "`isReadOnly` INTEGER NOT NULL, `isSynced` INTEGER, `hasFailed` INTEGER, `lastSync` TEXT, `deviceName` TEXT, "
              "`returnedInvoiceId` TEXT, `notes` TEXT, `needsReview` INTEGER, `grandTotalDiscountPercentage` REAL NOT NULL, "
              "`grandTotalDiscountValue` REAL NOT NULL, `bypassGrandTotalDiscountValidations` INTEGER, `dueDate` TEXT, "
              "`sentForSubmission` INTEGER NOT NULL DEFAULT 0"_s),
        // 4
        table(u"POSTransactionItemEntity"_s,
              u"`dbItemId` INTEGER PRIMARY KEY AUTOINCREMENT, `dbTransactionId` INTEGER NOT NULL, `lineNumber` INTEGER NOT NULL, "
              "`id` TEXT NOT NULL, `title` TEXT NOT NULL, `quantity` REAL NOT NULL, `untaxedPrice` REAL NOT NULL, "
              "`priceListRate` REAL NOT NULL, `discountValue` REAL NOT NULL, `taxPercent` REAL NOT NULL, `serialNumber` TEXT, "
              "`batchNumber` TEXT, `selectedUOM` TEXT, `basePrice` REAL NOT NULL, FOREIGN KEY (`dbTransactionId`) "
              "REFERENCES `POSTransactionEntity` (`dbTransactionId`) ON UPDATE NO ACTION ON DELETE NO ACTION"_s),
        // 5
        table(u"POSPaymentEntity"_s,
              u"`dbPaymentId` INTEGER PRIMARY KEY AUTOINCREMENT, `dbTransactionId` INTEGER NOT NULL, "
              "`paymentMethod` TEXT NOT NULL, `paidAmount` REAL NOT NULL, FOREIGN KEY (`dbTransactionId`) "
              "REFERENCES `POSTransactionEntity` (`dbTransactionId`) ON UPDATE NO ACTION ON DELETE NO ACTION"_s),
        // 6
        table(u"POSTranslationEntity"_s,
              u"`languageKey` TEXT NOT NULL, `translationKey` TEXT NOT NULL, `translationValue` TEXT NOT NULL, "
              "PRIMARY KEY (`languageKey`, `translationKey`)"_s),
        // 7
        table(u"POSPaymentEntryEntity"_s,
              u"`dbPaymentEntryId` INTEGER PRIMARY KEY AUTOINCREMENT, `shiftId` TEXT NOT NULL, `userId` TEXT NOT NULL, "
              "`customerId` TEXT NOT NULL, `currency` TEXT NOT NULL, `mode` TEXT NOT NULL, `modeOfPayment` TEXT NOT NULL, "
              "`amount` REAL NOT NULL, `timestamp` TEXT NOT NULL"_s),
        // 8
        storedRowTable(u"POSProfileSettingsEntity"_s,
                       u"`posProfileId` TEXT NOT NULL, `allowGrandTotalDiscount` INTEGER NOT NULL, "
                       "`maxGrandTotalDiscountPercentage` REAL NOT NULL, `maxGrandTotalDiscountAmount` REAL NOT NULL, "
                       "`maximumItemDiscountPercentage` REAL NOT NULL, `allowOnHoldTransactions` INTEGER NOT NULL, "
                       "`maximumTransactionHoldingTimeMinutes` INTEGER NOT NULL, `maximumOnHoldTransactions` INTEGER NOT NULL, "
                       "`forceOnlineMode` INTEGER NOT NULL, `allowPartialPayment` INTEGER NOT NULL, "
                       "`allowItemRateEditOnSales` INTEGER NOT NULL, `allowItemRateEditOnReturnItem` INTEGER NOT NULL, "
                       "`allowItemRateEditOnReturnInvoice` INTEGER, `allowUserToAddSalesPersonOnTransaction` INTEGER NOT NULL, "
                       "`requireApprovalForCustomersWithOverdueInvoices` INTEGER NOT NULL, "
                       "`requireSalesPersonOnTransaction` INTEGER NOT NULL, `enableUserLevelDiscountValidation` INTEGER NOT NULL, "
                       "`requireApprovalOnExceedingDiscountOnItem` INTEGER NOT NULL, `deviceName` TEXT, `currency` TEXT NOT NULL, "
                       "`defaultCustomerId` TEXT, `receiptPrintFormat` TEXT NOT NULL, "
                       "`allowSupervisorToBypassInvoiceGrandTotalDiscount` INTEGER NOT NULL, "
                       "`offlineMaximumCustomerCreditLimit` REAL NOT NULL, `updateItemStockIntervalInMinutes` INTEGER NOT NULL, "
                       "`hideUnavailableItems` INTEGER NOT NULL, `defaultCountryCode` TEXT NOT NULL, "
                       "`validateOnChange` INTEGER NOT NULL, `warehouse` TEXT NOT NULL, `priceList` TEXT NOT NULL, "
                       "`enableLocationBasedItemPicking` INTEGER NOT NULL, `pickSlipPrintFormatMobile` TEXT, "
                       "`requireReturnReason` INTEGER NOT NULL, `quotationVexaposXml` TEXT, `deliveryNoteVexaposXml` TEXT, "
                       "`paymentEntryPrintFormatMobile` TEXT, `isZatcaEnabled` INTEGER NOT NULL, "
                       "`enableReturnPolicy` INTEGER NOT NULL, `allowUserToEditDiscount` INTEGER NOT NULL, "
                       "`disableManualPicking` INTEGER NOT NULL, `requireApprovalForCustomersWithNoCreditLimit` INTEGER NOT NULL, "
                       "`restrictModesOfPaymentInReturn` INTEGER NOT NULL, `defaultTransactionType` TEXT, "
                       "`enableAutofillAmountInReturn` INTEGER NOT NULL"_s),
        // 9
        table(u"POSSalesPersonEntity"_s, u"`id` TEXT NOT NULL, `title` TEXT NOT NULL, PRIMARY KEY (`id`)"_s),
        // 10
        table(u"SalesPersonTransactionEntity"_s,
              u"`dbTransactionId` INTEGER NOT NULL, `salesPersonId` TEXT NOT NULL, "
              "PRIMARY KEY (`dbTransactionId`, `salesPersonId`)"_s),
        // 11
        storedRowTable(u"POSCustomerEntity"_s,
                       u"`id` TEXT NOT NULL, `title` TEXT NOT NULL, `disabled` INTEGER NOT NULL, `primaryPhone` TEXT, "
                       "`primaryEmail` TEXT, `profilePicturePath` TEXT, `customerGroupId` TEXT, `customerTypeId` TEXT, "
                       "`territoryId` TEXT, `nationalId` TEXT, `totalUnpaid` REAL NOT NULL, `creditLimit` REAL NOT NULL, "
                       "`notes` TEXT, `cardNumber` TEXT, `totalUnpaidAmountOffline` TEXT"_s),
        // 12, 13
        storedRowTable(u"POSCustomerPhoneEntity"_s, u"`customerId` TEXT NOT NULL, `phone` TEXT NOT NULL"_s),
        storedRowTable(u"POSCustomerEmailEntity"_s, u"`customerId` TEXT NOT NULL, `email` TEXT NOT NULL"_s),
        // 14
        storedRowTable(u"CustomerAddressEntity"_s,
                       u"`addressId` TEXT NOT NULL, `customerId` TEXT NOT NULL, `countryId` TEXT NOT NULL, "
                       "`city` TEXT NOT NULL, `area` TEXT, `addressType` TEXT NOT NULL, `addressTitle` TEXT NOT NULL, "
                       "`addressLine1` TEXT NOT NULL, `addressLine2` TEXT, `notes` TEXT, `gpsUrl` TEXT, `countryCode` TEXT, "
                       "`buildingNumber` TEXT, `postalCode` TEXT"_s),
        // 15
        storedRowTable(u"ItemTaxEntity"_s, u"`itemCode` TEXT NOT NULL, `id` TEXT NOT NULL, `rate` REAL NOT NULL"_s),
        // 16
        storedRowTable(u"POSItemBatchEntity"_s,
                       u"`batchId` TEXT NOT NULL, `itemCode` TEXT NOT NULL, `productionDate` TEXT, `expiryDate` TEXT, "
                       "`batchQty` REAL NOT NULL"_s,
                       ItemCascade),
        // 17
        storedRowTable(u"POSItemSerialEntity"_s,
                       u"`serialNumber` TEXT NOT NULL, `itemCode` TEXT NOT NULL, `batchNumber` TEXT, `status` TEXT NOT NULL"_s,
                       ItemCascade),
        // 18, 19, 20
        lookupTable(u"POSItemAttributeEntity"_s),
        lookupTable(u"POSItemAttributeValueEntity"_s, u"attributeId"_s),
        storedRowTable(u"POSItemPictureEntity"_s, u"`itemCode` TEXT NOT NULL, `fileName` TEXT NOT NULL"_s),
        // 21 to 27
        lookupTable(u"POSTerritoryEntity"_s),
        lookupTable(u"POSCustomerTypeEntity"_s),
        lookupTable(u"POSCustomerGroupEntity"_s),
        lookupTable(u"POSItemGroupEntity"_s),
        lookupTable(u"POSCountryEntity"_s, u"code"_s),
        lookupTable(u"POSCityEntity"_s, u"countryId"_s),
        lookupTable(u"POSAreaEntity"_s, u"cityId"_s),
        // 28
        lookupTable(u"POSItemGroupRestrictedReturnEntity"_s),
        // 29
        storedRowTable(u"POSTableOfTableEntity"_s, u"`dataType` TEXT NOT NULL, `fields` TEXT NOT NULL, `id` TEXT NOT NULL"_s),
        // 30
        storedRowTable(u"POSPaymentMethodEntity"_s,
                       u"`allowInReturns` INTEGER NOT NULL, `posProfile` TEXT NOT NULL, `id` TEXT NOT NULL, "
                       "`title` TEXT NOT NULL"_s),
        // 31, 32
        lookupTable(u"POSContractEntity"_s),
        lookupTable(u"POSContractorEntity"_s),
        // 33
        table(u"POSItemEntity"_s,
              u"`itemCode` TEXT NOT NULL, `itemTitle` TEXT NOT NULL, `disabled` INTEGER NOT NULL, `itemGroupId` TEXT NOT NULL, "
              "`isBatchRequired` INTEGER NOT NULL, `isSerialRequired` INTEGER NOT NULL, `attributes` TEXT, "
              "`parentItemCode` TEXT, `maxAllowedQuantityForSales` REAL, `maxAllowedDiscountPercent` REAL NOT NULL, "
              "`quantity` REAL NOT NULL, `defaultUOM` TEXT NOT NULL, `description` TEXT NOT NULL, `imageUrl` TEXT, "
              "`variantOf` TEXT, `companyPartsMovementCode` TEXT NOT NULL, `companyGrossProfitCode` TEXT NOT NULL, "
              "`companyCostMarkupPercentage` REAL NOT NULL, `warehousePartsMovementCode` TEXT NOT NULL, "
              "`warehouseGrossProfitCode` TEXT NOT NULL, `warehouseCostMarkupPercentage` REAL NOT NULL, `brand` TEXT, "
              "`minimumSellingRate` REAL NOT NULL, PRIMARY KEY (`itemCode`)"_s),
        // 34
        storedRowTable(u"POSItemPriceEntity"_s,
                       u"`itemCode` TEXT NOT NULL, `rate` REAL NOT NULL, `priceList` TEXT NOT NULL, `currency` TEXT NOT NULL, "
                       "`batchId` TEXT, `unitOfMeasurement` TEXT, `customerId` TEXT, `id` TEXT NOT NULL"_s),
        // 35
        table(u"POSDrugItemActiveIngredientEntity"_s,
              u"`itemCode` TEXT NOT NULL, `drugActiveIngredient` TEXT NOT NULL, `dbId` INTEGER, `lastUpdateLocal` TEXT, "
              "`lastUpdateServer` TEXT, PRIMARY KEY (`itemCode`, `drugActiveIngredient`)"_s),
        // 36
        storedRowTable(u"POSDrugItemUsageEntity"_s, u"`itemCode` TEXT NOT NULL, `usage` TEXT NOT NULL"_s),
        // 37
        storedRowTable(u"POSItemBarcodeEntity"_s, u"`barcode` TEXT NOT NULL, `itemCode` TEXT NOT NULL"_s),
        // 38
        storedRowTable(u"POSItemUnitOfMeasurementEntity"_s,
                       u"`itemCode` TEXT NOT NULL, `unitOfMeasurement` TEXT NOT NULL, `conversionFactor` REAL NOT NULL"_s),
        // 39
        storedRowTable(u"POSItemVariantAttributeEntity"_s,
                       u"`itemCode` TEXT NOT NULL, `attribute` TEXT NOT NULL, `attributeValue` TEXT"_s),
        // 40
        storedRowTable(u"POSCustomerContractingCardEntity"_s,
                       u"`customerId` TEXT NOT NULL, `cardNumber` TEXT NOT NULL, `companyCustomer` TEXT NOT NULL, "
                       "`id` TEXT NOT NULL, `title` TEXT NOT NULL"_s),
        // 41, 42, 43
        lookupTable(u"POSDrugActiveIngredientEntity"_s, u"groupId"_s),
        lookupTable(u"POSDrugUsageEntity"_s),
        lookupTable(u"POSNarcoticDrugClassificationEntity"_s),
        // 44
        storedRowTable(u"SalesTaxEntity"_s,
                       u"`rate` REAL NOT NULL, `isIncluded` INTEGER NOT NULL, `posProfile` TEXT NOT NULL, "
                       "`id` TEXT NOT NULL, `title` TEXT NOT NULL"_s),
        // 45, 46
        storedRowTable(u"POSProfileItemGroupEntity"_s, u"`itemGroup` TEXT NOT NULL, `posProfile` TEXT NOT NULL"_s),
        storedRowTable(u"POSProfileCustomerGroupEntity"_s, u"`customerGroup` TEXT NOT NULL, `posProfile` TEXT NOT NULL"_s),
        // 47
        table(u"DrugInfoEntity"_s,
              u"`itemCode` TEXT NOT NULL, `manufacturingType` TEXT, `manufacturingCompany` TEXT, `keywords` TEXT, "
              "`warnings` TEXT, `notes` TEXT, `fastMovingItem` INTEGER NOT NULL, `refrigeratorClass` INTEGER NOT NULL, "
              "`shortageItem` INTEGER NOT NULL, `genericName` TEXT, `company1` TEXT, `country1` TEXT, `company2` TEXT, "
              "`country2` TEXT, `drugRegistrationNumber` TEXT, `storageTemperature` REAL NOT NULL, "
              "`activeIngredientsCsv` TEXT, `contractingClassification` TEXT, `contractingBlockClassification` TEXT, "
              "`narcoticDrugsClassification` TEXT, `arabicName` TEXT, `drugRegistrationYear` TEXT, `shapeType` TEXT, "
              "PRIMARY KEY (`itemCode`)"_s),
        // 48
        table(u"PosMasterDataLoadStateEntity"_s,
              u"`posProfileId` TEXT NOT NULL, `nextItemPageId` TEXT, `nextCustomerPageId` TEXT, `nextItemPriceId` TEXT, "
              "`nextTemplatePageId` TEXT, PRIMARY KEY (`posProfileId`)"_s),
        // 49
        lookupTable(u"AddressTypeEntity"_s),
        // 50
        storedRowTable(u"UOMEntity"_s, u"`id` TEXT NOT NULL, `mustBeWholeNumber` INTEGER NOT NULL"_s),
        // 51, 52
        storedRowTable(u"ItemEquivalentEntity"_s, u"`itemCode` TEXT NOT NULL, `equivalentItemCode` TEXT NOT NULL"_s),
        storedRowTable(u"ItemAlternativeEntity"_s, u"`itemCode` TEXT NOT NULL, `alternativeItemCode` TEXT NOT NULL"_s),
        // 53, 54, 55
        table(u"TemplateEntity"_s,
              u"`id` TEXT NOT NULL, `title` TEXT NOT NULL, `disabled` INTEGER NOT NULL, PRIMARY KEY (`id`)"_s),
        table(u"TemplateAttributeEntity"_s,
              u"`id` INTEGER PRIMARY KEY AUTOINCREMENT, `templateId` TEXT NOT NULL, `attribute` TEXT NOT NULL, "
              "FOREIGN KEY (`templateId`) REFERENCES `TemplateEntity` (`id`) ON UPDATE NO ACTION ON DELETE NO ACTION"_s),
        table(u"TemplateAttributeValueEntity"_s,
              u"`id` INTEGER PRIMARY KEY AUTOINCREMENT, `attributeId` INTEGER NOT NULL, `value` TEXT NOT NULL, "
              "FOREIGN KEY (`attributeId`) REFERENCES `TemplateAttributeEntity` (`id`) ON UPDATE NO ACTION "
              "ON DELETE NO ACTION"_s),
        // 56, 57
        table(u"CustomerZatcaConfig"_s,
              u"`dbId` INTEGER PRIMARY KEY AUTOINCREMENT, `customerId` TEXT NOT NULL, `addressId` TEXT, `vat` TEXT, "
              "FOREIGN KEY (`customerId`) REFERENCES `POSCustomerEntity` (`id`) ON UPDATE NO ACTION ON DELETE NO ACTION"_s),
        table(u"ZatcaBuyerId"_s,
              u"`dbId` INTEGER PRIMARY KEY AUTOINCREMENT, `customerId` TEXT NOT NULL, `typeCode` TEXT NOT NULL, "
              "`typeName` TEXT NOT NULL, `value` TEXT NOT NULL, FOREIGN KEY (`customerId`) REFERENCES "
              "`POSCustomerEntity` (`id`) ON UPDATE NO ACTION ON DELETE NO ACTION"_s),
    };
    return statements;
}

// These run after the tables, which have to exist. They belong to the versioned layout, so an
// index added or changed here needs a matching upgrade step for existing files. Where stored rows
// could break a new unique key, that step has to remove the duplicates first, as step 51 to 52
// does.
const std::vector<QString> &POSSchema::indexStatements()
{
    // The unique entries enforce keys, not just speed. The one on POSCustomerEntity.id is also
    // required by the foreign keys of CustomerZatcaConfig and ZatcaBuyerId, because SQLite accepts
    // a parent column only if it is a primary key or has a unique index. Keys that include
    // posProfile are unique per profile: payment method "Cash" can be stored once for profile A
    // and once for profile B, but not twice for A.
    static const std::vector<QString> statements = {
        index(true, u"POSCustomerEntity"_s, {u"id"_s}),
        index(false, u"POSCustomerPhoneEntity"_s, {u"customerId"_s}),
        index(false, u"POSCustomerEmailEntity"_s, {u"customerId"_s}),
        index(true, u"ItemTaxEntity"_s, {u"itemCode"_s, u"id"_s}),
        index(true, u"POSItemAttributeEntity"_s, {u"id"_s}),
        index(true, u"POSItemAttributeValueEntity"_s, {u"id"_s}),
        index(true, u"POSTerritoryEntity"_s, {u"id"_s}),
        index(true, u"POSCustomerTypeEntity"_s, {u"id"_s}),
        index(true, u"POSCustomerGroupEntity"_s, {u"id"_s}),
        index(true, u"POSItemGroupEntity"_s, {u"id"_s}),
        index(true, u"POSCountryEntity"_s, {u"id"_s}),
        index(true, u"POSCityEntity"_s, {u"id"_s}),
        index(true, u"POSAreaEntity"_s, {u"id"_s}),
        index(true, u"POSItemGroupRestrictedReturnEntity"_s, {u"id"_s}),
        index(true, u"POSTableOfTableEntity"_s, {u"id"_s}),
        index(true, u"POSPaymentMethodEntity"_s, {u"id"_s, u"posProfile"_s}),
        index(true, u"POSContractEntity"_s, {u"id"_s}),
        index(true, u"POSContractorEntity"_s, {u"id"_s}),
        index(false, u"POSItemEntity"_s, {u"brand"_s, u"disabled"_s}),
        index(true, u"POSItemUnitOfMeasurementEntity"_s, {u"itemCode"_s, u"unitOfMeasurement"_s}),
        index(true, u"POSDrugActiveIngredientEntity"_s, {u"id"_s}),
        index(true, u"POSDrugUsageEntity"_s, {u"id"_s}),
        index(true, u"POSNarcoticDrugClassificationEntity"_s, {u"id"_s}),
        index(true, u"SalesTaxEntity"_s, {u"id"_s, u"posProfile"_s}),
        index(true, u"POSProfileItemGroupEntity"_s, {u"itemGroup"_s, u"posProfile"_s}),
        index(true, u"POSProfileCustomerGroupEntity"_s, {u"customerGroup"_s, u"posProfile"_s}),
        index(true, u"AddressTypeEntity"_s, {u"id"_s}),
        index(true, u"UOMEntity"_s, {u"id"_s}),
        index(true, u"ItemEquivalentEntity"_s, {u"itemCode"_s, u"equivalentItemCode"_s}),
        index(true, u"ItemAlternativeEntity"_s, {u"itemCode"_s, u"alternativeItemCode"_s}),
    };
    return statements;
}

// These indexes are not unique, so they reject no row, and leaving one out costs speed but changes
// no stored data. The name prefix "lookup_" keeps them apart from the "index_" names of the
// versioned layout. IF NOT EXISTS allows the whole list to be run again on the same file.
const std::vector<QString> &POSSchema::lookupIndexStatements()
{
    // Rows of one key come from an index in the order they were stored, as from a scan, so no result
    // changes order. The two-column indexes lead with a column that no statement compares alone: only
    // the exact look-ups of one row use them.
    static const std::vector<std::pair<QString, QStringList>> columns = {
        {u"POSItemBarcodeEntity"_s, {u"barcode"_s}},
        {u"POSItemBarcodeEntity"_s, {u"itemCode"_s}},
        {u"POSItemBatchEntity"_s, {u"itemCode"_s}},
        {u"POSItemSerialEntity"_s, {u"itemCode"_s}},
        {u"POSItemPriceEntity"_s, {u"itemCode"_s}},
        {u"POSItemPriceEntity"_s, {u"id"_s}},
        {u"POSItemVariantAttributeEntity"_s, {u"itemCode"_s}},
        {u"POSItemEntity"_s, {u"variantOf"_s}},
        {u"CustomerAddressEntity"_s, {u"customerId"_s}},
        {u"CustomerAddressEntity"_s, {u"addressId"_s}},
        {u"CustomerZatcaConfig"_s, {u"customerId"_s}},
        {u"ZatcaBuyerId"_s, {u"customerId"_s}},
        {u"POSTransactionEntity"_s, {u"transactionId"_s}},
        {u"POSTransactionItemEntity"_s, {u"dbTransactionId"_s}},
        {u"POSPaymentEntity"_s, {u"dbTransactionId"_s}},
        {u"POSShiftAmountEntity"_s, {u"dbShiftId"_s}},
        {u"TemplateAttributeEntity"_s, {u"templateId"_s}},
        {u"TemplateAttributeEntity"_s, {u"attribute"_s, u"templateId"_s}},
        {u"TemplateAttributeValueEntity"_s, {u"attributeId"_s}},
        {u"TemplateAttributeValueEntity"_s, {u"value"_s, u"attributeId"_s}},
    };
    // The lambda is called on the spot, so the list is built once. It needs no capture because the
    // column table above is static, and that table has to be declared first, as function statics
    // are initialised in the order control reaches them.
    static const std::vector<QString> statements = [] {
        std::vector<QString> list;
        // Inside this loop the name table means the table's name and hides the helper function of
        // the same name.
        for (const auto &[table, indexed] : columns) {
            // The separator closes one quote and opens the next, and the outer text supplies the
            // first and last. The attribute and templateId pair gives (`attribute`, `templateId`)
            // under the name lookup_TemplateAttributeEntity_attribute_templateId.
            list.push_back(u"CREATE INDEX IF NOT EXISTS `lookup_"_s + table + u"_"_s + indexed.join(u"_"_s) + u"` ON `"_s
                           + table + u"` (`"_s + indexed.join(u"`, `"_s) + u"`)"_s);
        }
        return list;
    }();
    return statements;
}

// Every indexed table has to exist already, because IF NOT EXISTS covers the index and not its
// table. create() does not call this, so a new file gets these indexes only through a separate
// call. One transaction spans the twenty statements instead of a commit for each.
void POSSchema::createLookupIndexes(SqlConnection &connection)
{
    connection.inTransaction([&] {
        for (const QString &statement : lookupIndexStatements()) {
            connection.execute(statement);
        }
    });
}

// Batches, serials, barcodes and ingredients are each joined to the item by itemCode alone and not
// to one another, so the view gives one row per combination. An item with 2 batches and 3 serials,
// and at most one barcode and ingredient, appears 6 times, each serial beside each batch. Code
// that wants items rather than combinations has to reduce the rows by id. The batchNumber column
// comes from the batch row, not from the serial's own batchNumber.
QString POSSchema::itemViewStatement()
{
    // IF NOT EXISTS keeps a view that is already there, so a change to this text also needs an
    // upgrade step that drops the view and creates it again. The column names are what readers can
    // depend on, because the upgrade steps build the view with another column order.
    return u"CREATE VIEW IF NOT EXISTS `POSItemView` AS SELECT item.itemCode AS id, item.itemTitle AS title, "
           "item.disabled, item.quantity, item.description, batch.batchId AS batchNumber, item.itemGroupId, "
           "serial.serialNumber, item.companyPartsMovementCode, item.companyGrossProfitCode, "
           "item.companyCostMarkupPercentage, item.warehousePartsMovementCode, item.warehouseGrossProfitCode, "
           "item.warehouseCostMarkupPercentage, item.brand, item.minimumSellingRate, ingredient.drugActiveIngredient, "
           "serial.status, batch.expiryDate, barcode.barcode FROM POSItemEntity item "
           "LEFT JOIN POSItemBatchEntity batch ON batch.itemCode = item.itemCode "
           "LEFT JOIN POSItemSerialEntity serial ON serial.itemCode = item.itemCode "
           "LEFT JOIN POSItemBarcodeEntity barcode ON barcode.itemCode = item.itemCode "
           "LEFT JOIN POSDrugItemActiveIngredientEntity ingredient ON ingredient.itemCode = item.itemCode"_s;
}

// Counts payment rows, not transactions: one sale with two cash rows adds 2 to cash. The condition
// on paidAmount also removes the NULL rows that the left join makes for transactions without
// payments. In a shift with one sale paid 10 in cash, one paid 5 in cash and 5 by card, and one
// with a cash row of 0, the view gives 2 for cash and 1 for card. A method without a positive
// payment in a shift has no row at all, rather than a count of 0.
QString POSSchema::paymentMethodTransactionCountStatement()
{
    return u"CREATE VIEW IF NOT EXISTS `PaymentMethodTransactionCount` AS SELECT payment.paymentMethod AS paymentMethod, "
           "COUNT(*) AS count, transactionRow.shiftId AS shiftId FROM POSTransactionEntity transactionRow "
           "LEFT JOIN POSPaymentEntity payment ON payment.dbTransactionId = transactionRow.dbTransactionId "
           "WHERE payment.paidAmount > 0 GROUP BY payment.paymentMethod, transactionRow.shiftId"_s;
}

// These tables stand outside the version numbers: no upgrade step creates them and create() does
// not run them. Each statement therefore needs IF NOT EXISTS. Changing a column list here has no
// effect on a file that already holds the table.
const std::vector<QString> &POSSchema::unversionedTableStatements()
{
    // The primary key is also the reference to the payment entry, so an entry can have at most one
    // upload row. Deleting the entry deletes that row too, provided foreign keys are enabled on
    // the connection, which SQLite requires for any cascade. Only the id and the request must be
    // present; the failure and sending columns may stay NULL.
    static const std::vector<QString> statements = {
        table(u"POSPaymentEntryUploadEntity"_s,
              u"`dbPaymentEntryId` INTEGER NOT NULL PRIMARY KEY REFERENCES `POSPaymentEntryEntity` (`dbPaymentEntryId`) "
              "ON DELETE CASCADE, `request` TEXT NOT NULL, `lastFailedAt` TEXT, `failure` TEXT, `sendingSince` TEXT"_s),
    };
    return statements;
}

// Can be run again on the same file, where existing tables and their rows stay untouched.
// POSPaymentEntryEntity should exist before rows are written, since the upload rows refer to it. A
// new file needs this call in addition to create().
void POSSchema::createUnversionedTables(SqlConnection &connection)
{
    connection.inTransaction([&] {
        for (const QString &statement : unversionedTableStatements()) {
            connection.execute(statement);
        }
    });
}

// Renames modeOfPayment to paymentMethod so that both count views offer the same three columns:
// paymentMethod, count and shiftId. Unlike the transaction view it has no condition on the amount,
// so an entry of 0 counts as well. Three cash entries in one shift and one in another give two
// rows, with 3 and 1.
QString POSSchema::paymentMethodPaymentEntryCountStatement()
{
    return u"CREATE VIEW IF NOT EXISTS `PaymentMethodPaymentEntryCount` AS SELECT modeOfPayment AS paymentMethod, "
           "COUNT(*) AS count, shiftId FROM POSPaymentEntryEntity GROUP BY modeOfPayment, shiftId"_s;
}

// Gathers the view texts for create(). The upgrade steps call the two count functions directly, so
// those have to stay usable on their own and not only through this list.
const std::vector<QString> &POSSchema::viewStatements()
{
    static const std::vector<QString> statements = {
        itemViewStatement(),
        paymentMethodTransactionCountStatement(),
        paymentMethodPaymentEntryCountStatement(),
    };
    return statements;
}

// Meant for a file without these objects. Tables come first because an index cannot be created on
// a missing table. On a file that already has the layout, the table statements would pass and the
// first index statement would fail. No transaction is opened here, so if a statement throws, the
// earlier ones are undone only when the caller has one open and rolls it back.
void POSSchema::create(SqlConnection &connection)
{
    // The loop goes over pointers to the three lists, so no list is copied. They stay valid
    // because each function returns a reference to a static object.
    for (const auto *statements : {&tableStatements(), &indexStatements(), &viewStatements()}) {
        for (const QString &statement : *statements) {
            connection.execute(statement);
        }
    }
}
