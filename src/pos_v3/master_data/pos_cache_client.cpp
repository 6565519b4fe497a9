/*
 * Writes fetched master data into the local database and keeps, for each profile, the page
 * position from which each paged kind of data resumes. Server objects are mapped to rows or domain
 * models and handed to repositories that work on the database of m_dbController. The position
 * getters and setters are thin wrappers that pick a column for position and storePosition.
 * setMasterDataToCache and setMasterItemDataToCache share m_serialsAwaitingItems: the first fills
 * it with serials whose items are not stored yet, the second works it off as items arrive, so the
 * profile has to be stored before the item pages.
 */
#include "pos_cache_client.h"

#include "app/core/app_localizations.h"
#include "pos_v3/database/daos/pos_item_dao.h"
#include "pos_v3/database/daos/pos_master_data_load_state_dao.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/database/repositories/pos_lookups_repository.h"
#include "pos_v3/database/repositories/pos_profile_setting_repository.h"

#include <QSet>
#include <QStringDecoder>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
/// A print format as sent: Base64 of UTF-8 text.
QString decodePrintFormat(const QString &encoded)
{
    // Without the abort option, characters outside the alphabet would be skipped and a damaged
    // format would decode to garbled text. The test below asks for the decoding status, so an
    // empty input passes and gives an empty text.
    const auto bytes = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) {
        throw PrintFormatError("A print format of the POS profile is not Base64");
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError()) {
        throw PrintFormatError("A print format of the POS profile is not UTF-8 text");
    }
    return text;
}

// Callers name Out and Row, as Row cannot be deduced from the arguments; Make follows from the
// lambda. Order and count of the list are kept, duplicates included.
template<typename Out, typename Row, typename Make>
std::vector<Row> rowsOf(const QList<Out> &list, Make make)
{
    std::vector<Row> rows;
    rows.reserve(size_t(list.size()));
    for (const Out &element : list) {
        rows.push_back(make(element));
    }
    return rows;
}

template<typename Out, typename Domain = decltype(std::declval<Out>().toDomainModel())>
QList<Domain> domainModelsOf(const QList<Out> &list)
{
    QList<Domain> models;
    models.reserve(list.size());
    for (const Out &element : list) {
        models.append(element.toDomainModel());
    }
    return models;
}
} // namespace

POSCacheClient::POSCacheClient(std::shared_ptr<POSDatabaseController> dbController)
    : m_dbController(std::move(dbController))
{
}

// One reader for the four positions; column points to the member to return. A profile without a
// row and a row with that position unset both give no value, which the loader takes as the first
// page.
QCoro::Task<std::optional<QString>> POSCacheClient::position(QString profileId, Position column)
{
    PosMasterDataLoadStateDao *dao = co_await m_dbController->getMasterDataLoadStateDao();
    const std::optional<PosMasterDataLoadStateEntity> row = dao->getByProfileId(profileId);
    co_return row ? (*row).*column : std::nullopt;
}

// Reads the row, changes one column and saves the whole row, so the other three positions survive:
// storing a price position keeps an item position p7. There is no co_await between the read and
// the save, so another coroutine on the same thread cannot come in between and have its column
// overwritten.
QCoro::Task<> POSCacheClient::storePosition(QString profileId, Position column, std::optional<QString> page)
{
    PosMasterDataLoadStateDao *dao = co_await m_dbController->getMasterDataLoadStateDao();
    PosMasterDataLoadStateEntity row = dao->getByProfileId(profileId).value_or(PosMasterDataLoadStateEntity{
        .posProfileId = profileId, .nextItemPageId = {}, .nextCustomerPageId = {}, .nextItemPriceId = {},
        .nextTemplatePageId = {}});
    row.*column = std::move(page);
    dao->save(row);
}

QCoro::Task<std::optional<QString>> POSCacheClient::getNextItemPageId(QString profileId)
{
    return position(std::move(profileId), &PosMasterDataLoadStateEntity::nextItemPageId);
}

QCoro::Task<std::optional<QString>> POSCacheClient::getNextCustomerPageId(QString profileId)
{
    return position(std::move(profileId), &PosMasterDataLoadStateEntity::nextCustomerPageId);
}

// The column behind the price position is nextItemPriceId, without Page in its name;
// setNextItemPricePageId has to use the same one.
QCoro::Task<std::optional<QString>> POSCacheClient::getNextItemPricePageId(QString profileId)
{
    return position(std::move(profileId), &PosMasterDataLoadStateEntity::nextItemPriceId);
}

QCoro::Task<std::optional<QString>> POSCacheClient::getNextTemplatePageId(QString profileId)
{
    return position(std::move(profileId), &PosMasterDataLoadStateEntity::nextTemplatePageId);
}

QCoro::Task<> POSCacheClient::setNextItemPageId(QString profileId, std::optional<QString> page)
{
    return storePosition(std::move(profileId), &PosMasterDataLoadStateEntity::nextItemPageId, std::move(page));
}

QCoro::Task<> POSCacheClient::setNextCustomerPageId(QString profileId, std::optional<QString> page)
{
    return storePosition(std::move(profileId), &PosMasterDataLoadStateEntity::nextCustomerPageId, std::move(page));
}

QCoro::Task<> POSCacheClient::setNextItemPricePageId(QString profileId, std::optional<QString> page)
{
    return storePosition(std::move(profileId), &PosMasterDataLoadStateEntity::nextItemPriceId, std::move(page));
}

// Counterpart of getNextTemplatePageId despite the different name: both use nextTemplatePageId,
// and resuming depends on that.
QCoro::Task<> POSCacheClient::setNextItemTemplatesPageId(QString profileId, std::optional<QString> page)
{
    return storePosition(std::move(profileId), &PosMasterDataLoadStateEntity::nextTemplatePageId, std::move(page));
}

// Copies field by field and touches neither the database nor a member, so it can run, and throw
// PrintFormatError, before the first write. A field added to the profile has to be added here, or
// it keeps its initial value.
POSProfileData POSCacheClient::profileDataOf(const QString &profileId, const MasterDataOut &data)
{
    POSProfileData profile;
    profile.posProfileId = profileId;
    profile.allowGrandTotalDiscount = data.allowGrandTotalDiscount;
    profile.allowOnHoldTransactions = data.allowOnHoldTransactions;
    profile.maximumTransactionHoldingTimeMinutes = data.maximumTransactionHoldingTimeMinutes;
    profile.maximumOnHoldTransactions = data.maximumOnHoldTransactions;
    profile.maxGrandTotalDiscountPercentage = data.maxGrandTotalDiscountPercentage;
    profile.maxGrandTotalDiscountAmount = data.maxGrandTotalDiscountAmount;
    profile.maximumItemDiscountPercentage = data.maximumItemDiscountPercentage;
    profile.allowSupervisorToBypassInvoiceGrandTotalDiscount = data.allowSupervisorBypassInvoiceGrandTotalDiscount;
    profile.allowUserToAddSalesPersonOnTransaction = data.allowUserToAddSalesPersonOnTransaction;
    profile.requireSalesPersonOnTransaction = data.requireSalesPersonOnTransaction;
    profile.requireApprovalForCustomersWithOverdueInvoices = data.requireApprovalForCustomersWithOverdueInvoices;
    profile.requireApprovalForCustomersWithNoCreditLimit = data.requireApprovalForCustomersWithNoCreditLimit;
    profile.restrictModesOfPaymentInReturn = data.restrictModesOfPaymentInReturn;
    profile.enableLocationBasedItemPicking = data.enableLocationBasedItemPicking;
    profile.forceOnlineMode = data.forceOnlineMode;
    profile.allowPartialPayment = data.allowPartialPayment;
    profile.allowUserToEditDiscount = data.allowUserToEditDiscount;
    profile.allowItemRateEditOnSales = data.allowItemRateEditOnSales;
    profile.allowItemRateEditOnReturnItem = data.allowItemRateEditOnReturnItem;
    profile.allowItemRateEditOnReturnInvoice = data.allowItemRateEditOnReturnInvoice;
    profile.deviceName = data.deviceName;
    profile.currency = data.currency;
    if (data.cashCustomer) {
        profile.defaultCustomer = data.cashCustomer->toDomainModel();
    }
    profile.itemGroupsRestrictedInReturn = data.itemGroupsRestrictedInReturn;
    // A missing format stays empty: stored in the template's place, its notice would print as the receipt.
    if (const std::optional<QString> receipt = data.printFormat()) {
        profile.receiptPrintFormat = decodePrintFormat(*receipt);
    }
    profile.salesTaxes = domainModelsOf(data.taxes);
    profile.paymentMethods = domainModelsOf(data.paymentMethods);
    profile.updateItemStockIntervalInMinutes = data.updateItemStockIntervalInMinutes;
    profile.offlineMaximumCustomerCreditLimit = data.offlineCreditLimit;
    profile.itemGroups = data.lookups.itemGroups;
    profile.hideUnavailableItems = data.hideUnavailableItems;
    profile.customerGroups = data.lookups.customerGroups;
    profile.defaultCountryCode = data.defaultCountryCode;
    profile.validateOnChange = data.validateOnChange;
    profile.warehouse = data.warehouse;
    profile.priceList = data.priceList;
    if (data.printFormats.pickSlipPrintFormatMobile) {
        profile.pickSlipPrintFormatMobile = decodePrintFormat(*data.printFormats.pickSlipPrintFormatMobile);
    }
    profile.enableUserLevelDiscountValidation = data.enableUserLevelDiscountValidation;
    profile.requireApprovalOnExceedingDiscountOnItem = data.requireApprovalOnExceedingDiscountOnItem;
    profile.requireReturnReason = data.requireReturnReason;
    // These three are copied as received, without decodePrintFormat, so their readers get what the
    // server sent and a malformed one does not fail the profile step.
    profile.quotationVexaposXml = data.printFormats.quotationVexaposXml;
    profile.deliveryNoteVexaposXml = data.printFormats.deliveryNoteVexaposXml;
    profile.paymentEntryPrintFormatMobile = data.printFormats.paymentEntryPrintFormatMobile;
    profile.isZatcaEnabled = data.isZatcaEnabled;
    profile.enableReturnPolicy = data.enableReturnPolicy;
    profile.disableManualPicking = data.disableManualPicking;
    profile.defaultTransactionType = data.defaultTransactionType;
    profile.enableAutofillAmountInReturn = data.enableAutofillAmountInReturn;
    return profile;
}

// The returned text is a notice for the user, not a failure: the profile has been stored by then.
// A print format that cannot be decoded is raised as an exception instead.
QCoro::Task<std::optional<QString>> POSCacheClient::setMasterDataToCache(QString profileId, MasterDataOut data)
{
    // Read before anything is written: a profile that cannot be read leaves the stored one whole.
    const POSProfileData profile = profileDataOf(profileId, data);
    const std::shared_ptr<POSDatabase> database = co_await m_dbController->database();
    POSLookupsRepository lookups(database);
    co_await lookups.saveTerritories(data.lookups.territories);
    co_await lookups.saveCustomerTypes(data.lookups.customerTypes);
    co_await lookups.saveCustomerGroups(data.lookups.customerGroups);
    co_await lookups.saveItemGroups(data.lookups.itemGroups);
    co_await lookups.saveCountries(rowsOf<CountryOut, POSCountryEntity>(data.countries, [](const CountryOut &country) {
        POSCountryEntity row;
        row.id = country.id;
        row.title = country.title;
        row.code = country.countryCode;
        return row;
    }));
    co_await lookups.saveActiveIngredients(rowsOf<ActiveIngredientOut, POSDrugActiveIngredientEntity>(
        data.activeIngredients, [](const ActiveIngredientOut &ingredient) {
            POSDrugActiveIngredientEntity row;
            row.id = ingredient.id;
            row.title = ingredient.title;
            row.groupId = ingredient.group;
            return row;
        }));
    co_await lookups.saveUOM(rowsOf<UomOut, UOMEntity>(data.uoms, [](const UomOut &uom) {
        UOMEntity row;
        row.id = uom.id;
        row.mustBeWholeNumber = uom.mustBeWholeNumber;
        return row;
    }));

    POSProfileSettingRepository settings(database);
    co_await settings.savePOSProfileSetting(profile);

    // Serials of items this database does not hold yet wait for the page that brings their items.
    QStringList itemCodes;
    for (const SerialOut &serial : data.serials) {
        itemCodes.append(serial.itemCode);
    }
    // Several serials can belong to one item: three of A and one of B look up just A and B.
    itemCodes.removeDuplicates();
    QSet<QString> storedItems;
    for (const auto &row : database->dao<POSItemDAO>().getItemsByIds(itemCodes)) {
        storedItems.insert(row.itemCode);
    }
    QList<POSSerial> storable;
    // This answer brings its serials anew, so those still waiting from an earlier one are
    // replaced, not added to.
    m_serialsAwaitingItems.clear();
    // With item A stored and B not, a serial of A goes to the database now and one of B is kept in
    // memory.
    for (const SerialOut &serial : data.serials) {
        (storedItems.contains(serial.itemCode) ? storable : m_serialsAwaitingItems).append(serial.toDomainModel());
    }
    POSItemRepository items(database);
    co_await items.saveSerials(storable);

    co_await settings.saveSalesPersons(data.salesPersons);

    // Empty both when no format was sent and when one decodes to nothing. Without a localizations
    // instance the key itself is returned, so the notice is not lost.
    if (profile.receiptPrintFormat.isEmpty()) {
        const AppLocalizations *localizations = AppLocalizations::instance();
        co_return localizations ? localizations->translate(u"pos_no_print_format"_s) : u"pos_no_print_format"_s;
    }
    co_return std::nullopt;
}

// Called for the rows of a server page and for each page of a package entry. Items are saved
// first, then the waiting serials whose item is among them. With serials of A and B waiting, a
// page holding A stores the first and keeps the second.
QCoro::Task<> POSCacheClient::setMasterItemDataToCache(QList<ItemOut> items)
{
    POSItemRepository repository = co_await m_dbController->getPOSItemRepository();
    co_await repository.saveItems(domainModelsOf(items));
    if (m_serialsAwaitingItems.isEmpty()) {
        co_return;
    }
    QSet<QString> saved;
    for (const ItemOut &item : items) {
        saved.insert(item.id);
    }
    QList<POSSerial> arrived;
    QList<POSSerial> waiting;
    for (POSSerial &serial : m_serialsAwaitingItems) {
        (saved.contains(serial.itemCode) ? arrived : waiting).append(std::move(serial));
    }
    // Replaced before the await, so that an item page handled meanwhile sees just the serials
    // still waiting. The old elements may have been moved from and must not be read again.
    m_serialsAwaitingItems = std::move(waiting);
    co_await repository.saveSerials(arrived);
}

QCoro::Task<> POSCacheClient::setMasterItemPriceToCache(QList<ItemPriceOut> prices)
{
    POSItemRepository repository = co_await m_dbController->getPOSItemRepository();
    co_await repository.saveItemPrices(domainModelsOf(prices));
}

QCoro::Task<> POSCacheClient::setMasterTemplatesToCache(QList<TemplateOut> templates)
{
    POSItemRepository repository = co_await m_dbController->getPOSItemRepository();
    co_await repository.saveTemplates(domainModelsOf(templates));
}

// An exception from this save is turned into a failed step by the loader, whereas one from saving
// items, prices or templates ends the run.
QCoro::Task<> POSCacheClient::setMasterCustomerDataToCache(QList<CustomerOut> customers)
{
    POSCustomerRepository repository(co_await m_dbController->database());
    co_await repository.saveCustomers(domainModelsOf(customers));
}
