// A new database file against the facts of its schema: tables with their columns, types, keys and
// foreign keys, the 30 indexes and the 3 views, written as expectations rather than as statements;
// then what the keys and views do with rows.

#include "pos_v3/database/database_error.h"
#include "pos_v3/database/pos_database.h"
#include "pos_v3/database/pos_migrations.h"
#include "pos_v3/database/pos_schema.h"
#include "test_folder.h"

#include <SQLiteCpp/Database.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{
/// One table: columns as "name:T|I|R" with "!" for NOT NULL and "*" for INTEGER PRIMARY KEY
/// AUTOINCREMENT, "+row" for dbId*, lastUpdateLocal and lastUpdateServer; a composite or text
/// primary key; foreign keys as "column>Table.column", with " cascade" for ON DELETE CASCADE.
struct TableFacts {
    const char *name;
    // Order counts: the list is compared position by position with what the table reports. Entries
    // are separated by a comma and a space, which is what expectedColumns splits on.
    const char *columns;
    // Column names joined by commas without spaces, in key order. Left empty both for a table
    // whose key is its "*" column and for a table without a primary key.
    const char *primaryKey = "";
    // No table in the list below has more than one, so the order in which SQLite reports foreign
    // keys does not matter so far.
    std::vector<const char *> foreignKeys = {};
};

// Shared by the plain id and title tables. It expands to five columns: id, title, dbId,
// lastUpdateLocal, lastUpdateServer. A column added here is expected in every table that uses it.
const char *const Lookup = "id:T!, title:T!, +row";

// Listed in creation order, which tablesInCreationOrder compares exactly, so a new table belongs
// at the position where the migrations create it. A child may come before its parent, as
// POSItemBatchEntity does before POSItemEntity, because SQLite does not look for the parent table
// when it creates the child. POSDrugItemActiveIngredientEntity spells out its last three columns
// instead of using "+row", since its dbId is a plain integer beside a composite key.
const std::vector<TableFacts> Tables = {
    {"POSShiftEntity", "dbShiftId:I*, shiftId:T!, userId:T!, profileId:T!, currency:T!, timestamp:T!, isClosed:I!, "
                       "separateCashierAndPosUser:I!, cashier:I!, posUser:I!"},
    {"POSShiftAmountEntity", "dbAmountId:I*, dbShiftId:I!, paymentMethod:T!, amount:R!, paymentType:T", "",
     {"dbShiftId>POSShiftEntity.dbShiftId"}},
    {"POSTransactionEntity",
     "dbTransactionId:I*, transactionId:T, serverId:T, transactionType:T!, shiftId:T!, userId:T!, deviceId:T!, "
     "customerId:T!, grandTotal:R!, changeAmount:R!, currency:T!, timestamp:T!, forceOnline:I!, isDraft:I!, isHeld:I!, "
     "isReadOnly:I!, isSynced:I, hasFailed:I, lastSync:T, deviceName:T, returnedInvoiceId:T, notes:T, needsReview:I, "
     "grandTotalDiscountPercentage:R!, grandTotalDiscountValue:R!, bypassGrandTotalDiscountValidations:I, dueDate:T, "
     "sentForSubmission:I!"},
    {"POSTransactionItemEntity",
     "dbItemId:I*, dbTransactionId:I!, lineNumber:I!, id:T!, title:T!, quantity:R!, untaxedPrice:R!, priceListRate:R!, "
     "discountValue:R!, taxPercent:R!, serialNumber:T, batchNumber:T, selectedUOM:T, basePrice:R!",
     "", {"dbTransactionId>POSTransactionEntity.dbTransactionId"}},
    {"POSPaymentEntity", "dbPaymentId:I*, dbTransactionId:I!, paymentMethod:T!, paidAmount:R!", "",
     {"dbTransactionId>POSTransactionEntity.dbTransactionId"}},
    {"POSTranslationEntity", "languageKey:T!, translationKey:T!, translationValue:T!", "languageKey,translationKey"},
    {"POSPaymentEntryEntity", "dbPaymentEntryId:I*, shiftId:T!, userId:T!, customerId:T!, currency:T!, mode:T!, "
                              "modeOfPayment:T!, amount:R!, timestamp:T!"},
    {"POSProfileSettingsEntity",
     "posProfileId:T!, allowGrandTotalDiscount:I!, maxGrandTotalDiscountPercentage:R!, maxGrandTotalDiscountAmount:R!, "
     "maximumItemDiscountPercentage:R!, allowOnHoldTransactions:I!, maximumTransactionHoldingTimeMinutes:I!, "
     "maximumOnHoldTransactions:I!, forceOnlineMode:I!, allowPartialPayment:I!, allowItemRateEditOnSales:I!, "
     "allowItemRateEditOnReturnItem:I!, allowItemRateEditOnReturnInvoice:I, allowUserToAddSalesPersonOnTransaction:I!, "
     "requireApprovalForCustomersWithOverdueInvoices:I!, requireSalesPersonOnTransaction:I!, "
     "enableUserLevelDiscountValidation:I!, requireApprovalOnExceedingDiscountOnItem:I!, deviceName:T, currency:T!, "
     "defaultCustomerId:T, receiptPrintFormat:T!, allowSupervisorToBypassInvoiceGrandTotalDiscount:I!, "
     "offlineMaximumCustomerCreditLimit:R!, updateItemStockIntervalInMinutes:I!, hideUnavailableItems:I!, "
     "defaultCountryCode:T!, validateOnChange:I!, warehouse:T!, priceList:T!, enableLocationBasedItemPicking:I!, "
     "pickSlipPrintFormatMobile:T, requireReturnReason:I!, quotationVexaposXml:T, deliveryNoteVexaposXml:T, "
     "paymentEntryPrintFormatMobile:T, isZatcaEnabled:I!, enableReturnPolicy:I!, allowUserToEditDiscount:I!, "
     "disableManualPicking:I!, requireApprovalForCustomersWithNoCreditLimit:I!, restrictModesOfPaymentInReturn:I!, "
     "defaultTransactionType:T, enableAutofillAmountInReturn:I!, +row"},
    {"POSSalesPersonEntity", "id:T!, title:T!", "id"},
    {"SalesPersonTransactionEntity", "dbTransactionId:I!, salesPersonId:T!", "dbTransactionId,salesPersonId"},
    {"POSCustomerEntity", "id:T!, title:T!, disabled:I!, primaryPhone:T, primaryEmail:T, profilePicturePath:T, "
                          "customerGroupId:T, customerTypeId:T, territoryId:T, nationalId:T, totalUnpaid:R!, "
                          "creditLimit:R!, notes:T, cardNumber:T, totalUnpaidAmountOffline:T, +row"},
    {"POSCustomerPhoneEntity", "customerId:T!, phone:T!, +row"},
    {"POSCustomerEmailEntity", "customerId:T!, email:T!, +row"},
    {"CustomerAddressEntity", "addressId:T!, customerId:T!, countryId:T!, city:T!, area:T, addressType:T!, "
                              "addressTitle:T!, addressLine1:T!, addressLine2:T, notes:T, gpsUrl:T, countryCode:T, "
                              "buildingNumber:T, postalCode:T, +row"},
    {"ItemTaxEntity", "itemCode:T!, id:T!, rate:R!, +row"},
    {"POSItemBatchEntity", "batchId:T!, itemCode:T!, productionDate:T, expiryDate:T, batchQty:R!, +row", "",
     {"itemCode>POSItemEntity.itemCode cascade"}},
    {"POSItemSerialEntity", "serialNumber:T!, itemCode:T!, batchNumber:T, status:T!, +row", "",
     {"itemCode>POSItemEntity.itemCode cascade"}},
    {"POSItemAttributeEntity", Lookup},
    {"POSItemAttributeValueEntity", "attributeId:T!, id:T!, title:T!, +row"},
    {"POSItemPictureEntity", "itemCode:T!, fileName:T!, +row"},
    {"POSTerritoryEntity", Lookup},
    {"POSCustomerTypeEntity", Lookup},
    {"POSCustomerGroupEntity", Lookup},
    {"POSItemGroupEntity", Lookup},
    {"POSCountryEntity", "code:T!, id:T!, title:T!, +row"},
    {"POSCityEntity", "countryId:T!, id:T!, title:T!, +row"},
    {"POSAreaEntity", "cityId:T!, id:T!, title:T!, +row"},
    {"POSItemGroupRestrictedReturnEntity", Lookup},
    {"POSTableOfTableEntity", "dataType:T!, fields:T!, id:T!, +row"},
    {"POSPaymentMethodEntity", "allowInReturns:I!, posProfile:T!, id:T!, title:T!, +row"},
    {"POSContractEntity", Lookup},
    {"POSContractorEntity", Lookup},
    {"POSItemEntity",
     "itemCode:T!, itemTitle:T!, disabled:I!, itemGroupId:T!, isBatchRequired:I!, isSerialRequired:I!, attributes:T, "
     "parentItemCode:T, maxAllowedQuantityForSales:R, maxAllowedDiscountPercent:R!, quantity:R!, defaultUOM:T!, "
     "description:T!, imageUrl:T, variantOf:T, companyPartsMovementCode:T!, companyGrossProfitCode:T!, "
     "companyCostMarkupPercentage:R!, warehousePartsMovementCode:T!, warehouseGrossProfitCode:T!, "
     "warehouseCostMarkupPercentage:R!, brand:T, minimumSellingRate:R!",
     "itemCode"},
    {"POSItemPriceEntity", "itemCode:T!, rate:R!, priceList:T!, currency:T!, batchId:T, unitOfMeasurement:T, "
                           "customerId:T, id:T!, +row"},
    {"POSDrugItemActiveIngredientEntity",
     "itemCode:T!, drugActiveIngredient:T!, dbId:I, lastUpdateLocal:T, lastUpdateServer:T", "itemCode,drugActiveIngredient"},
    {"POSDrugItemUsageEntity", "itemCode:T!, usage:T!, +row"},
    {"POSItemBarcodeEntity", "barcode:T!, itemCode:T!, +row"},
    {"POSItemUnitOfMeasurementEntity", "itemCode:T!, unitOfMeasurement:T!, conversionFactor:R!, +row"},
    {"POSItemVariantAttributeEntity", "itemCode:T!, attribute:T!, attributeValue:T, +row"},
    {"POSCustomerContractingCardEntity", "customerId:T!, cardNumber:T!, companyCustomer:T!, id:T!, title:T!, +row"},
    {"POSDrugActiveIngredientEntity", "groupId:T!, id:T!, title:T!, +row"},
    {"POSDrugUsageEntity", Lookup},
    {"POSNarcoticDrugClassificationEntity", Lookup},
    {"SalesTaxEntity", "rate:R!, isIncluded:I!, posProfile:T!, id:T!, title:T!, +row"},
    {"POSProfileItemGroupEntity", "itemGroup:T!, posProfile:T!, +row"},
    {"POSProfileCustomerGroupEntity", "customerGroup:T!, posProfile:T!, +row"},
    {"DrugInfoEntity",
     "itemCode:T!, manufacturingType:T, manufacturingCompany:T, keywords:T, warnings:T, notes:T, fastMovingItem:I!, "
     "refrigeratorClass:I!, shortageItem:I!, genericName:T, company1:T, country1:T, company2:T, country2:T, "
     "drugRegistrationNumber:T, storageTemperature:R!, activeIngredientsCsv:T, contractingClassification:T, "
     "contractingBlockClassification:T, narcoticDrugsClassification:T, arabicName:T, drugRegistrationYear:T, shapeType:T",
     "itemCode"},
    {"PosMasterDataLoadStateEntity",
     "posProfileId:T!, nextItemPageId:T, nextCustomerPageId:T, nextItemPriceId:T, nextTemplatePageId:T", "posProfileId"},
    {"AddressTypeEntity", Lookup},
    {"UOMEntity", "id:T!, mustBeWholeNumber:I!, +row"},
    {"ItemEquivalentEntity", "itemCode:T!, equivalentItemCode:T!, +row"},
    {"ItemAlternativeEntity", "itemCode:T!, alternativeItemCode:T!, +row"},
    {"TemplateEntity", "id:T!, title:T!, disabled:I!", "id"},
    {"TemplateAttributeEntity", "id:I*, templateId:T!, attribute:T!", "", {"templateId>TemplateEntity.id"}},
    {"TemplateAttributeValueEntity", "id:I*, attributeId:I!, value:T!", "", {"attributeId>TemplateAttributeEntity.id"}},
    {"CustomerZatcaConfig", "dbId:I*, customerId:T!, addressId:T, vat:T", "", {"customerId>POSCustomerEntity.id"}},
    {"ZatcaBuyerId", "dbId:I*, customerId:T!, typeCode:T!, typeName:T!, value:T!", "", {"customerId>POSCustomerEntity.id"}},
};

// One expected index. The name is not stored, because theThirtyIndexes builds it from the table
// and the columns.
struct IndexFacts {
    // Goes into the index name and is also compared with the table that SQLite says the index
    // belongs to.
    const char *table;
    // Comma-joined without spaces, in index order. "itemCode,id" and "id,itemCode" would be two
    // different indexes with different names.
    const char *columns;
    // A unique index is also a rule on the data: with "id,posProfile" the same id may appear once
    // for each profile, but not twice in one.
    bool unique;
};

/// In creation order; each is named index_<table>_<columns joined by _>.
const std::vector<IndexFacts> Indexes = {
    {"POSCustomerEntity", "id", true},
    {"POSCustomerPhoneEntity", "customerId", false},
    {"POSCustomerEmailEntity", "customerId", false},
    {"ItemTaxEntity", "itemCode,id", true},
    {"POSItemAttributeEntity", "id", true},
    {"POSItemAttributeValueEntity", "id", true},
    {"POSTerritoryEntity", "id", true},
    {"POSCustomerTypeEntity", "id", true},
    {"POSCustomerGroupEntity", "id", true},
    {"POSItemGroupEntity", "id", true},
    {"POSCountryEntity", "id", true},
    {"POSCityEntity", "id", true},
    {"POSAreaEntity", "id", true},
    {"POSItemGroupRestrictedReturnEntity", "id", true},
    {"POSTableOfTableEntity", "id", true},
    {"POSPaymentMethodEntity", "id,posProfile", true},
    {"POSContractEntity", "id", true},
    {"POSContractorEntity", "id", true},
    {"POSItemEntity", "brand,disabled", false},
    {"POSItemUnitOfMeasurementEntity", "itemCode,unitOfMeasurement", true},
    {"POSDrugActiveIngredientEntity", "id", true},
    {"POSDrugUsageEntity", "id", true},
    {"POSNarcoticDrugClassificationEntity", "id", true},
    {"SalesTaxEntity", "id,posProfile", true},
    {"POSProfileItemGroupEntity", "itemGroup,posProfile", true},
    {"POSProfileCustomerGroupEntity", "customerGroup,posProfile", true},
    {"AddressTypeEntity", "id", true},
    {"UOMEntity", "id", true},
    {"ItemEquivalentEntity", "itemCode,equivalentItemCode", true},
    {"ItemAlternativeEntity", "itemCode,alternativeItemCode", true},
};

// Each view in creation order with its columns in select order. The columns are compared as one
// joined string, so a stray space or a swapped pair fails the test.
const std::vector<std::pair<const char *, const char *>> Views = {
    {"POSItemView", "id,title,disabled,quantity,description,batchNumber,itemGroupId,serialNumber,"
                    "companyPartsMovementCode,companyGrossProfitCode,companyCostMarkupPercentage,"
                    "warehousePartsMovementCode,warehouseGrossProfitCode,warehouseCostMarkupPercentage,brand,"
                    "minimumSellingRate,drugActiveIngredient,status,expiryDate,barcode"},
    {"PaymentMethodTransactionCount", "paymentMethod,count,shiftId"},
    {"PaymentMethodPaymentEntryCount", "paymentMethod,count,shiftId"},
};

// The common form in which the expected facts and the columns read from SQLite are compared.
struct Column {
    QString name;
    QString type;
    bool notNull = false;
    bool autoIncrement = false;
};

// Turns the short notation into columns. "dbShiftId:I*, shiftId:T!" gives dbShiftId as a nullable
// INTEGER with autoIncrement set, then shiftId as TEXT with notNull set.
std::vector<Column> expectedColumns(const QString &facts)
{
    std::vector<Column> columns;
    for (QString entry : facts.split(u", "_s)) {
        // Has to be handled before the split on the colon: "+row" contains none, so parts.at(1)
        // below would be out of range.
        if (entry == u"+row"_s) {
            columns.push_back({u"dbId"_s, u"INTEGER"_s, false, true});
            columns.push_back({u"lastUpdateLocal"_s, u"TEXT"_s});
            columns.push_back({u"lastUpdateServer"_s, u"TEXT"_s});
            continue;
        }
        const QStringList parts = entry.split(u':');
        const QString code = parts.at(1);
        const QString type = code.startsWith(u'T') ? u"TEXT"_s : code.startsWith(u'I') ? u"INTEGER"_s : u"REAL"_s;
        columns.push_back({parts.at(0), type, code.contains(u'!'), code.contains(u'*')});
    }
    return columns;
}

// Collects one column over all rows in the order the query gives them. Callers that compare lists
// therefore need an ORDER BY, and a computed value needs an alias to be read by name.
QStringList stringColumn(SqlConnection &connection, const QString &sql, const SqlParams &params, const QString &column)
{
    QStringList values;
    connection.forEachRow(sql, params, {}, [&](const SqlRow &row) { values.append(row.text(column)); });
    return values;
}

// Reads the integer the query returns under the alias n, which every caller has to supply. It
// serves for flags as well as for COUNT(*). A query without rows gives 0, and with several rows
// the last one wins.
qint64 count(SqlConnection &connection, const QString &sql, const SqlParams &params = {})
{
    qint64 value = 0;
    connection.forEachRow(sql, params, {}, [&](const SqlRow &row) { value = row.integer(u"n"_s); });
    return value;
}
} // namespace

// Qt Test runs init before each test function and before each data row, so every check starts from
// a newly created file and may insert rows without cleaning up after itself.
class TestDatabaseSchema : public QObject
{
    Q_OBJECT

private:
    // Declared before m_database so that it is destroyed after it: the test's hold on the last
    // database is released before the folder object goes.
    TestFolder m_dir;
    std::shared_ptr<POSDatabase> m_database;
    // Raised before use, so the files are schema-1.db, schema-2.db and so on. Reusing a name would
    // open the previous test's file with its rows still in it.
    int m_fileNumber = 0;

    // Looks up the current database at each call. A reference kept from here must not outlive the
    // test function, because the next init replaces m_database.
    SqlConnection &db() { return m_database->connection(); }

private Q_SLOTS:
    void init()
    {
        m_database = POSDatabase::open(m_dir.filePath(u"schema-%1.db"_s.arg(++m_fileNumber)), posMigrations());
    }

    void aNewFileIsAtVersion58WithForeignKeysOn()
    {
        // The number changes with each new migration. The same value is expected again in
        // lookupIndexesComeAtEveryOpenAndLeaveTheVersion, so both places move together.
        QCOMPARE(db().userVersion(), 58);
        // SQLite keeps this setting per connection and not in the file, so it has to be switched
        // on at every open. Without it the cascades and refused deletes tested further down would
        // not happen.
        QCOMPARE(count(db(), u"SELECT foreign_keys AS n FROM pragma_foreign_keys"_s), 1);
    }

    void tablesInCreationOrder()
    {
        QStringList expected;
        for (const TableFacts &table : Tables) {
            expected.append(QString::fromLatin1(table.name));
        }
        // Checks the list itself before the client's own tables are added. With those eight the
        // comparison below covers 65 names.
        QCOMPARE(expected.size(), 57);
        // This client's own tables outside the versions come last: the payment entries waiting to be
        // sent, then the item search's trigram index (with the tables SQLite keeps it in) and the list of
        // items it has still to take.
        expected.append(u"POSPaymentEntryUploadEntity"_s);
        for (const QString &table : {u"POSItemSearchIndex"_s, u"POSItemSearchIndex_data"_s, u"POSItemSearchIndex_idx"_s,
                                     u"POSItemSearchIndex_content"_s, u"POSItemSearchIndex_docsize"_s,
                                     u"POSItemSearchIndex_config"_s, u"POSItemSearchPending"_s}) {
            expected.append(table);
        }
        // Rows enter sqlite_master as objects are created, so rowid order is creation order in a
        // new file. sqlite_sequence is left out because SQLite adds it by itself for
        // AUTOINCREMENT.
        const QStringList actual = stringColumn(
            db(), u"SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY rowid"_s, {},
            u"name"_s);
        QCOMPARE(actual, expected);
    }

    void tableColumns_data()
    {
        // Only the position in Tables is passed, as an int needs no metatype registration. The row
        // carries the table's name, so a failure says which table differs.
        QTest::addColumn<int>("table");
        for (int i = 0; i < int(Tables.size()); ++i) {
            QTest::newRow(Tables[i].name) << i;
        }
    }

    void tableColumns()
    {
        QFETCH(int, table);
        const TableFacts &facts = Tables[table];
        const QString name = QString::fromLatin1(facts.name);
        const std::vector<Column> expected = expectedColumns(QString::fromLatin1(facts.columns));

        std::vector<Column> actual;
        // One slot for each possible key position, filled by the key's own order, which may differ
        // from the column order. A key of more than eight columns would need more slots.
        QStringList primaryKey(8);
        db().forEachRow(u"SELECT * FROM pragma_table_info(?1)"_s, {name}, {}, [&](const SqlRow &row) {
            actual.push_back({row.text(u"name"_s), row.text(u"type"_s), row.integer(u"notnull"_s) != 0, false});
            // pk is 0 for a column outside the key and otherwise its position counted from 1. For
            // POSTranslationEntity, languageKey has 1 and goes to slot 0, translationKey has 2 and
            // goes to slot 1.
            if (const qint64 key = row.integer(u"pk"_s)) {
                primaryKey[key - 1] = row.text(u"name"_s);
            }
        });
        // Drops the slots that no key column filled, leaving an empty list for a table without a
        // primary key.
        primaryKey.removeAll(QString());
        // value(0) gives an empty string if the table is not found, so the text check below fails
        // instead of reading past the list.
        const QString sql = stringColumn(db(), u"SELECT sql FROM sqlite_master WHERE name = ?1"_s, {name}, u"sql"_s).value(0);

        // Has to come before the loop, which uses the expected positions to index the actual
        // columns. A mismatch ends the test here.
        QCOMPARE(actual.size(), expected.size());
        QStringList expectedKey;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(actual[i].name, expected[i].name);
            QCOMPARE(actual[i].type, expected[i].type);
            QCOMPARE(actual[i].notNull, expected[i].notNull);
            if (expected[i].autoIncrement) {
                expectedKey.append(expected[i].name);
                // Matches the text of the CREATE statement literally, including the backticks and
                // single spaces, so a migration that writes the same column in another style fails
                // here.
                QVERIFY(sql.contains(u"`"_s + expected[i].name + u"` INTEGER PRIMARY KEY AUTOINCREMENT"_s));
            }
        }
        // A key written out in the facts replaces the one gathered from the "*" columns. With
        // neither, expectedKey stays empty and the table must have no primary key at all.
        if (*facts.primaryKey) {
            expectedKey = QString::fromLatin1(facts.primaryKey).split(u',');
        }
        QCOMPARE(primaryKey, expectedKey);

        QStringList foreignKeys;
        db().forEachRow(u"SELECT * FROM pragma_foreign_key_list(?1)"_s, {name}, {}, [&](const SqlRow &row) {
            QCOMPARE(row.text(u"on_update"_s), u"NO ACTION"_s);
            // Rebuilds the notation of the facts, for example "itemCode>POSItemEntity.itemCode
            // cascade" for a batch.
            foreignKeys.append(row.text(u"from"_s) + u">"_s + row.text(u"table"_s) + u"."_s + row.text(u"to"_s)
                               + (row.text(u"on_delete"_s) == u"CASCADE"_s ? u" cascade"_s : QString()));
            // The notation can express only two delete rules, so anything that is not CASCADE has
            // to be NO ACTION. SET NULL or RESTRICT would otherwise pass unnoticed as a plain key.
            if (!foreignKeys.last().endsWith(u"cascade"_s)) {
                QCOMPARE(row.text(u"on_delete"_s), u"NO ACTION"_s);
            }
        });
        QStringList expectedForeignKeys;
        for (const char *key : facts.foreignKeys) {
            expectedForeignKeys.append(QString::fromLatin1(key));
        }
        QCOMPARE(foreignKeys, expectedForeignKeys);
    }

    void theThirtyIndexes()
    {
        QStringList expected;
        for (const IndexFacts &index : Indexes) {
            const QString columns = QString::fromLatin1(index.columns);
            // Gives for instance "index_ItemTaxEntity_itemCode_id on ItemTaxEntity(itemCode,id)
            // unique". The replace works on a copy because the comma form is needed again inside
            // the brackets.
            expected.append(u"index_"_s + QString::fromLatin1(index.table) + u"_"_s + QString(columns).replace(u',', u'_')
                            + u" on "_s + QString::fromLatin1(index.table) + u"("_s + columns + u")"_s
                            + (index.unique ? u" unique"_s : QString()));
        }
        QCOMPARE(expected.size(), 30);

        QStringList actual;
        // Indexes that SQLite makes itself for primary keys have no sql and are skipped. The
        // lookup_ indexes have their own test below. The underscore is escaped because LIKE
        // otherwise takes it for any one character.
        db().forEachRow(u"SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                        "AND name NOT LIKE 'lookup\\_%' ESCAPE '\\' ORDER BY rowid"_s,
                        {}, {}, [&](const SqlRow &row) {
                            const QString name = row.text(u"name"_s);
                            // seqno is the column's place in the index, so the joined text shows
                            // the real index order.
                            const QString columns = stringColumn(db(), u"SELECT name FROM pragma_index_info(?1) ORDER BY seqno"_s,
                                                                 {name}, u"name"_s)
                                                        .join(u',');
                            // Uniqueness is reported per table and not per index, so the query
                            // goes through the owning table and picks the index by name. The
                            // column name is quoted because UNIQUE is an SQL keyword.
                            const qint64 unique = count(db(), u"SELECT \"unique\" AS n FROM pragma_index_list(?1) WHERE name = ?2"_s,
                                                        {row.text(u"tbl_name"_s), name});
                            actual.append(name + u" on "_s + row.text(u"tbl_name"_s) + u"("_s + columns + u")"_s
                                          + (unique ? u" unique"_s : QString()));
                        });
        QCOMPARE(actual, expected);
    }

    void lookupIndexesComeAtEveryOpenAndLeaveTheVersion()
    {
        // Takes the connection as a parameter because it is used on the new file and on the
        // reopened copy. Sorting by name makes the two lists comparable whatever order the indexes
        // were created in.
        const auto lookupIndexes = [](SqlConnection &connection) {
            return stringColumn(connection,
                                u"SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'lookup\\_%' "
                                "ESCAPE '\\' ORDER BY name"_s,
                                {}, u"name"_s);
        };
        const QStringList made = lookupIndexes(db());
        QCOMPARE(made.size(), qsizetype(POSSchema::lookupIndexStatements().size()));
        QVERIFY(made.contains(u"lookup_POSItemBarcodeEntity_barcode"_s));
        // No index on barcodes may be unique, so the schema lets two rows carry the same barcode.
        QCOMPARE(count(db(), u"SELECT COUNT(*) AS n FROM pragma_index_list('POSItemBarcodeEntity') WHERE \"unique\" = 1"_s), 0);
        QCOMPARE(db().userVersion(), 58);

        // A file of version 58 without them (from another client) gets them back, still at 58.
        db().execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        const QString copy = m_dir.filePath(u"without-lookups.db"_s);
        // Copies the main file alone. The checkpoint above has moved the write-ahead log into it,
        // otherwise the copy could lack the latest changes.
        QVERIFY(QFile::copy(db().path(), copy));
        {
            // Opened with SQLite directly, since POSDatabase::open would put the indexes back. The
            // enclosing block closes this handle before the copy is opened again.
            SQLite::Database file(copy.toStdString(), SQLite::OPEN_READWRITE);
            for (const QString &name : made) {
                file.exec(QString(u"DROP INDEX `"_s + name + u"`"_s).toStdString());
            }
        }
        auto reopened = POSDatabase::open(copy, posMigrations());
        // All dropped indexes are back under the same names, while the version read next shows
        // that restoring them does not count as a migration.
        QCOMPARE(lookupIndexes(reopened->connection()), made);
        QCOMPARE(reopened->connection().userVersion(), 58);
    }

    void theThreeViews()
    {
        QStringList expectedNames;
        for (const auto &[name, columns] : Views) {
            expectedNames.append(QString::fromLatin1(name));
            QCOMPARE(stringColumn(db(), u"SELECT name FROM pragma_table_info(?1)"_s, {QString::fromLatin1(name)}, u"name"_s)
                         .join(u','),
                     QString::fromLatin1(columns));
        }
        QCOMPARE(stringColumn(db(), u"SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid"_s, {}, u"name"_s),
                 expectedNames);
    }

    void itemsTakeTheirBatchesAndSerialsWithThem()
    {
        // The item insert names no columns, so its 23 values follow the column order of
        // POSItemEntity. A column added to that table breaks this statement and the two like it in
        // theItemViewCombinesEveryChild.
        db().executeScript(
            u"INSERT INTO POSItemEntity VALUES ('I1', 'Item', 0, 'G', 1, 1, NULL, NULL, NULL, 0, 5, 'Nos', '', NULL, NULL, "
            "'', '', 0, '', '', 0, NULL, 0);"
            "INSERT INTO POSItemBatchEntity (batchId, itemCode, batchQty) VALUES ('B1', 'I1', 1);"
            "INSERT INTO POSItemSerialEntity (serialNumber, itemCode, status) VALUES ('S1', 'I1', 'Active');"_s);
        // Replacing the item deletes its children as a delete would.
        db().execute(u"INSERT OR REPLACE INTO POSItemEntity SELECT * FROM POSItemEntity WHERE itemCode = ?1"_s, {u"I1"_s});
        // OR REPLACE removes the old row before it writes the new one, and that removal sets off
        // the cascade. Code that saves an item this way has to write its batches and serials again
        // afterwards.
        QCOMPARE(count(db(), u"SELECT COUNT(*) AS n FROM POSItemBatchEntity"_s), 0);
        QCOMPARE(count(db(), u"SELECT COUNT(*) AS n FROM POSItemSerialEntity"_s), 0);

        // The same key works in the other direction: a batch cannot be stored before its item
        // exists.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db().execute(u"INSERT INTO POSItemBatchEntity (batchId, itemCode, batchQty) "
                                                             "VALUES ('B2', ?1, 1)"_s,
                                                             {u"missing"_s}));
    }

    void parentsWithChildrenCannotBeDeleted()
    {
        // The shift amount can refer to shift 1 because AUTOINCREMENT starts at 1 in a new file.
        // The ZatcaBuyerId row depends on the unique index on POSCustomerEntity.id: that column is
        // not a primary key, and SQLite accepts it as a foreign key target only if it is unique.
        db().executeScript(u"INSERT INTO TemplateEntity VALUES ('T', 'Template', 0);"
                           "INSERT INTO TemplateAttributeEntity (templateId, attribute) VALUES ('T', 'Colour');"
                           "INSERT INTO POSCustomerEntity (id, title, disabled, totalUnpaid, creditLimit) VALUES ('C', 'C', 0, 0, 0);"
                           "INSERT INTO ZatcaBuyerId (customerId, typeCode, typeName, value) VALUES ('C', 'NAT', 'National', '1');"
                           "INSERT INTO POSShiftEntity (shiftId, userId, profileId, currency, timestamp, isClosed, "
                           "separateCashierAndPosUser, cashier, posUser) VALUES ('S', 'U', 'P', 'SAR', 't', 0, 0, 1, 1);"
                           "INSERT INTO POSShiftAmountEntity (dbShiftId, paymentMethod, amount) VALUES (1, 'Cash', 10);"_s);
        // Each parent has exactly one child row from the script above. These keys have no cascade,
        // so the delete is refused and the children have to be removed first.
        for (const QString &statement : {u"DELETE FROM TemplateEntity"_s, u"DELETE FROM POSCustomerEntity"_s,
                                         u"DELETE FROM POSShiftEntity"_s}) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, db().execute(statement));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db().execute(u"INSERT INTO CustomerZatcaConfig (customerId) VALUES (?1)"_s,
                                                             {u"nobody"_s}));
    }

    void theItemViewCombinesEveryChild()
    {
        db().executeScript(
            u"INSERT INTO POSItemEntity VALUES ('I1', 'Item', 0, 'G', 1, 1, NULL, NULL, NULL, 0, 5, 'Nos', '', NULL, NULL, "
            "'', '', 0, '', '', 0, NULL, 0);"
            "INSERT INTO POSItemEntity VALUES ('I2', 'Bare', 0, 'G', 0, 0, NULL, NULL, NULL, 0, 5, 'Nos', '', NULL, NULL, "
            "'', '', 0, '', '', 0, NULL, 0);"
            "INSERT INTO POSItemBatchEntity (batchId, itemCode, batchQty) VALUES ('B1', 'I1', 1), ('B2', 'I1', 1);"
            "INSERT INTO POSItemBarcodeEntity (barcode, itemCode) VALUES ('1', 'I1'), ('2', 'I1'), ('3', 'I1');"_s);
        // Two batches times three barcodes give six rows, as the view pairs every batch with every
        // barcode. I1 has no serials or ingredients, which does not remove its rows. Counting rows
        // of this view therefore does not count items.
        QCOMPARE(count(db(), u"SELECT COUNT(*) AS n FROM POSItemView WHERE id = ?1"_s, {u"I1"_s}), 6);
        // An item without any children still appears, in a single row with nulls in the child
        // columns.
        QCOMPARE(count(db(), u"SELECT COUNT(*) AS n FROM POSItemView WHERE id = ?1 AND batchNumber IS NULL "
                             "AND barcode IS NULL AND serialNumber IS NULL AND drugActiveIngredient IS NULL"_s,
                       {u"I2"_s}),
                 1);
    }

    void paymentCountsPerShift()
    {
        // The two transactions get the ids 1 and 2 in a new file, which the payments rely on.
        // sentForSubmission is left out although it is NOT NULL, so the insert also needs that
        // column to have a default.
        db().executeScript(
            u"INSERT INTO POSTransactionEntity (transactionType, shiftId, userId, deviceId, customerId, grandTotal, "
            "changeAmount, currency, timestamp, forceOnline, isDraft, isHeld, isReadOnly, grandTotalDiscountPercentage, "
            "grandTotalDiscountValue) VALUES ('Sales', 'S1', 'U', 'D', 'C', 10, 0, 'SAR', 't', 0, 0, 0, 0, 0, 0), "
            "('Sales', 'S1', 'U', 'D', 'C', 10, 0, 'SAR', 't', 0, 0, 0, 0, 0, 0);"
            "INSERT INTO POSPaymentEntity (dbTransactionId, paymentMethod, paidAmount) VALUES "
            "(1, 'Cash', 5), (1, 'Cash', 5), (1, 'Card', 0), (2, 'Card', -3);"
            "INSERT INTO POSPaymentEntryEntity (shiftId, userId, customerId, currency, mode, modeOfPayment, amount, "
            "timestamp) VALUES ('S1', 'U', 'C', 'SAR', 'Receive', 'Cash', 1, 't'), ('S1', 'U', 'C', 'SAR', 'Pay', 'Cash', 2, 't');"_s);
        // Both Cash payments belong to transaction 1 and still count as 2, so the view counts
        // payments and not transactions. Card has amounts of 0 and -3 and gets no row at all: only
        // amounts above zero count.
        QCOMPARE(stringColumn(db(), u"SELECT paymentMethod || '=' || count || '@' || shiftId AS c FROM PaymentMethodTransactionCount"_s,
                              {}, u"c"_s),
                 QStringList{u"Cash=2@S1"_s});
        // One entry is Receive and the other Pay. Both count towards Cash, so the view does not
        // tell the modes apart.
        QCOMPARE(stringColumn(db(), u"SELECT paymentMethod || '=' || count || '@' || shiftId AS c FROM PaymentMethodPaymentEntryCount"_s,
                              {}, u"c"_s),
                 QStringList{u"Cash=2@S1"_s});
        // A shift without entries has no row, rather than a row with count 0, so a reader has to
        // treat a missing row as zero.
        QCOMPARE(count(db(), u"SELECT COUNT(*) AS n FROM PaymentMethodPaymentEntryCount WHERE shiftId = ?1"_s, {u"S2"_s}), 0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDatabaseSchema)
#include "tst_database_schema.moc"
