/*
 * Drives an item list: it feeds search text, filters and scanned codes to the item service,
 * mirrors the resulting pages as model rows, and turns actions on a row into callbacks or dialogs.
 * A search sets mode and filters on the service and then refreshes the paging controller, whose
 * change signal brings the rows in through takePages(). Text, filter map and service are held by
 * reference and shared with the full view, so they must outlive the list, and a search in one view
 * changes what the other loads next. Lookups run as detached coroutines that may outlast the list.
 */
#include "item_list_controller.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "item_advanced_search_form.h"
#include "item_replacement_dialog.h"
#include "item_search_rules.h"
#include "item_stock_table.h"
#include "item_variants_dialog.h"
#include "pos_v3/database/pos_database_controller.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace
{
// Given both to the full view's paging controller and to each of its page requests, so that the
// two agree on how many rows make a page.
constexpr int FullViewPageSize = 12;
/// A new page is asked for when this many rows remain unseen.
constexpr int RowsBeforeEnd = 3;

/// The paging of a list: its failure stays with the list (shown with a retry), never escapes.
QCoro::Task<> pageOf(QPointer<ItemListController> list, QCoro::Task<> paging,
                     std::function<void(ItemListController &, QString)> failed)
{
    // The message is kept until after the try block and reported only if the list still exists. A
    // std::exception gives its own text, anything else the translated general error.
    std::optional<QString> failure;
    try {
        co_await std::move(paging);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = localized(u"error"_s);
    }
    if (failure && list) {
        failed(*list, *failure);
    }
}
} // namespace

ItemListController::ItemListController(Config config, Sources sources, QObject *parent,
                                       std::unique_ptr<PagingController<SearchItemResult>> ownPages)
    : RowListModel(parent)
    , m_config(std::move(config))
    , m_sources(sources)
    , m_ownPages(std::move(ownPages))
{
    m_searchField.shareText(m_sources.searchText);
    connect(&m_searchField, &SearchFieldController::search, this, &ItemListController::onSearch);
    connect(&m_searchField, &SearchFieldController::submitted, this,
            [this](const QString &text, bool scanned) { runDetached(submitSearchText(text, scanned)); });
    connect(&m_sources.pages.changes(), &ObservableBase::changed, this, &ItemListController::takePages);
    connect(&m_sources.itemService.isListView, &ObservableBase::changed, this, &ItemListController::tableViewChanged);
    connect(&m_sources.autoAddToCart, &ObservableBase::changed, this, &ItemListController::autoAddToCartChanged);
    // The paging controller may already hold rows, and no change signal would announce those.
    takePages();
}

ItemListController::~ItemListController()
{
    // Set only for a list that owns its paging, such as the full view. After close() this is the
    // second call, so dispose() has to accept being repeated.
    if (m_ownPages) {
        m_ownPages->dispose();
    }
}

std::unique_ptr<ItemListController> ItemListController::forSales(SalesTransactionController &controller,
                                                                 Observable<QMap<QString, QString>> &filterFields,
                                                                 bool withOffers, bool enableScanner, QObject *parent)
{
    const POSProfileData &profile = controller.profileData();
    // Two profile rules, forced online work and hidden unavailable items, take effect in the
    // limited list only; in other modes the config carries false for both.
    const bool limited = controller.itemListMode() == ItemListMode::limited;
    SalesTransactionController *sales = &controller;
    const auto addToCart = [sales](SearchItemResult result) { return sales->addItemToCart(std::move(result)); };
    Config config{
        .transactionType = controller.transactionType(),
        .currency = profile.currency,
        .priceList = profile.priceList,
        .posProfileId = profile.posProfileId,
        .user = controller.userSession(),
        .itemListMode = controller.itemListMode(),
        .enableScanner = enableScanner,
        .forceOnlineMode = limited && profile.forceOnlineMode,
        .hideUnavailableItems = limited && profile.hideUnavailableItems,
        .showOfferBanners = true,
        .showAutoAddToCart = true,
        .showViewToggle = true,
        .isOnline = [sales] { return sales->currentTransaction().isOnline(); },
        .onAddToCart = addToCart,
        .onItemTap = [sales](SearchItemResult result) { sales->updateSelectedItem(std::move(result)); },
        .onShowOffers = {},
        .onVariantSelected = addToCart,
        .onBeforeScan = {},
        .onAutoAddToCartChanged = [sales](bool value) { sales->autoAddSingleResult.setValue(value); },
    };
    Sources sources{controller.dbController(), controller.itemService(), controller.pagingController(),
                    controller.searchText, filterFields, controller.autoAddSingleResult};
    auto list = std::make_unique<ItemListController>(std::move(config), sources, parent);
    // Set after construction because the callback needs the list itself. Copies of it handed to
    // dialogs and the full view still point to this list, which is their parent.
    if (limited) {
        // Portrait: an item's details need the server while the profile forces online work.
        list->m_config.onItemTap = [list = list.get(), sales](SearchItemResult result) {
            if (sales->offlineWhileForcedOnline()) {
                list->showNoInternet();
            } else {
                sales->updateSelectedItem(std::move(result));
            }
        };
    }
    if (withOffers) {
        list->m_config.onShowOffers = [list = list.get(), sales](SearchItemResult result) {
            auto *dialog = new ItemOffersDialog(sales->session(), sales->userSession(), std::move(result), list);
            Q_EMIT list->offersRequested(dialog);
            dialog->load();
        };
    }
    return list;
}

std::optional<SearchItemResult> ItemListController::resultAt(int row) const
{
    // A row outside the list gives nullopt, so the row actions ignore a stale number from the
    // view. The result is a copy that stays valid when the rows are replaced.
    return row >= 0 && row < rows().size() ? std::optional(rows().at(row)) : std::nullopt;
}

void ItemListController::takePages()
{
    replaceRows(m_sources.pages.items());
    Q_EMIT statusChanged();
    const PagingController<SearchItemResult> &pages = m_sources.pages;
    // Waits for the end of the load that submitSearchText() started. One row on the last page is a
    // single hit and is added; two rows, or one row with more pages to come, only clear the flag.
    if (m_addSingleHit && !pages.isLoading()) {
        // Cleared before adding, because the search started below changes the pages and brings
        // control back here.
        m_addSingleHit = false;
        // As after a scanned code, the field empties for the next item.
        if (rows().size() == 1 && pages.isLastPage() && addToCart(0)) {
            m_sources.searchText.setValue(QString());
            applySearchText(QString());
        }
    }
}

PagedListModel::Status ItemListController::status() const
{
    const PagingController<SearchItemResult> &pages = m_sources.pages;
    const bool empty = rows().isEmpty();
    // With 12 rows loaded a failure reads as NextPageError, with none as FirstPageError. It is
    // tested first, so it hides the paging state until runPaging() clears it.
    if (!m_error.isEmpty()) {
        return empty ? PagedListModel::FirstPageError : PagedListModel::NextPageError;
    }
    if (pages.isLoading()) {
        return empty ? PagedListModel::LoadingFirstPage : PagedListModel::LoadingNextPage;
    }
    // No rows and no last page means nothing has been fetched yet, the state in which
    // loadFirstPage() acts.
    if (empty) {
        return pages.isLastPage() ? PagedListModel::NoItemsFound : PagedListModel::Idle;
    }
    return pages.isLastPage() ? PagedListModel::Completed : PagedListModel::Ongoing;
}

void ItemListController::runPaging(QCoro::Task<> task)
{
    // A new attempt drops the old error at once; while it stands, loadFirstPage() and rowShown()
    // start nothing.
    if (!m_error.isEmpty()) {
        m_error.clear();
        Q_EMIT statusChanged();
    }
    runDetached(pageOf(this, std::move(task), [](ItemListController &list, QString message) {
        list.pageFailed(message);
    }));
}

void ItemListController::pageFailed(const QString &message)
{
    m_error = message;
    Q_EMIT statusChanged();
}

bool ItemListController::isTableView() const
{
    return m_sources.itemService.isListView.value();
}

void ItemListController::setTableView(bool table)
{
    m_sources.itemService.isListView.setValue(table);
}

void ItemListController::setAutoAddToCart(bool value)
{
    if (m_config.onAutoAddToCartChanged) {
        m_config.onAutoAddToCartChanged(value);
    }
}

QCoro::Task<> ItemListController::start()
{
    if (m_started) {
        co_return;
    }
    // Set before the first wait, so a second call during the lookups returns at once.
    m_started = true;
    if (!m_sources.searchText.value().isEmpty()) {
        applySearchText(m_sources.searchText.value());
    }
    const QPointer<ItemListController> self(this);
    ItemService &items = m_sources.itemService;
    QStringList groups = co_await items.getItemGroups();
    if (!self) {
        co_return;
    }
    m_itemGroups = std::move(groups);
    co_await items.getActiveIngredients();
    if (!self) {
        co_return;
    }
    m_ingredientsLoaded = true;
    Q_EMIT lookupsChanged();
}

void ItemListController::load()
{
    runDetached(start());
}

void ItemListController::onSearch(const QString &text)
{
    // Enter is looking this code up: it searches the text itself when no item has the code.
    if (m_codeLookedUp && text.trimmed() == *m_codeLookedUp) {
        return;
    }
    applySearchText(text);
}

bool ItemListController::applySearchText(const QString &text)
{
    // No filters means the text is not searched: mode, filters and rows stay as they were, and the
    // false result keeps submitSearchText() from waiting for a single hit.
    std::optional<QList<Filter>> filters = ItemSearchRules::searchTextFilters(text);
    if (!filters) {
        return false;
    }
    ItemService &items = m_sources.itemService;
    // Mode and filters go in before the refresh, since a page request carries only offset, size
    // and profile and the service supplies the rest.
    items.searchMode = QString::fromLatin1(ItemSearchRules::StandardSearch);
    items.filters = *std::move(filters);
    runPaging(m_sources.pages.refresh());
    return true;
}

void ItemListController::applyAdvancedFilters(const QMap<QString, QString> &filterFields)
{
    ItemService &items = m_sources.itemService;
    items.searchMode = QString::fromLatin1(ItemSearchRules::AdvancedSearch);
    items.filters = ItemSearchRules::advancedFilters(filterFields);
    runPaging(m_sources.pages.refresh());
}

void ItemListController::loadFirstPage()
{
    const PagingController<SearchItemResult> &pages = m_sources.pages;
    // Can be called repeatedly: rows, an error, a running load or a finished empty result each
    // stop another request.
    if (rows().isEmpty() && m_error.isEmpty() && !pages.isLoading() && !pages.isLastPage()) {
        runPaging(m_sources.pages.fetchNextPage());
    }
}

void ItemListController::rowShown(int row)
{
    const PagingController<SearchItemResult> &pages = m_sources.pages;
    // With 24 rows the limit is 21, so showing row 21, 22 or 23 asks for the next page and row 20
    // does not. A failed page blocks further requests until a new attempt clears the error, so
    // scrolling alone cannot repeat the failure.
    if (row >= rows().size() - RowsBeforeEnd && m_error.isEmpty() && !pages.isLoading() && !pages.isLastPage()) {
        runPaging(m_sources.pages.fetchNextPage());
    }
}

void ItemListController::retry()
{
    if (m_error.isEmpty()) {
        return;
    }
    // With rows on screen only the failed page is fetched again and the rows stay; without rows
    // the whole search restarts.
    runPaging(rows().isEmpty() ? m_sources.pages.refresh() : m_sources.pages.fetchNextPage());
}

void ItemListController::refresh()
{
    runPaging(m_sources.pages.refresh());
}

QCoro::Task<> ItemListController::addItem(SearchItemResult result)
{
    if (m_config.onAddToCart) {
        co_await m_config.onAddToCart(std::move(result));
    }
}

bool ItemListController::addToCart(int row)
{
    const auto result = resultAt(row);
    // An out-of-stock card is disabled; its actions stay usable.
    if (!result || ItemSearchRules::itemCard(result->item, m_config.transactionType, m_config.hideUnavailableItems,
                                             m_config.showOfferBanners).outOfStock) {
        return false;
    }
    // True tells that the add was started, not that the cart took the item; that outcome is known
    // only inside the detached task.
    runDetached(addItem(*result));
    return true;
}

void ItemListController::showDetails(int row)
{
    if (const auto result = resultAt(row); result && m_config.onItemTap) {
        m_config.onItemTap(*result);
    }
}

void ItemListController::showOffers(int row)
{
    if (const auto result = resultAt(row); result && m_config.onShowOffers) {
        m_config.onShowOffers(*result);
    }
}

void ItemListController::showStock(int row)
{
    if (const auto result = resultAt(row)) {
        auto *table = new ItemStockTable(result->item.toTitledItem(), m_config.user, m_config.posProfileId, this);
        Q_EMIT stockRequested(table);
        table->load();
    }
}

std::function<QCoro::Task<>(SearchItemResult)> ItemListController::variantHandler() const
{
    if (m_config.onVariantSelected) {
        return m_config.onVariantSelected;
    }
    // An empty std::function would throw when called, so the dialog gets a task that ends at once
    // and can be awaited like a real one.
    return [](SearchItemResult) -> QCoro::Task<> { co_return; };
}

void ItemListController::showAlternatives(int row)
{
    const auto result = resultAt(row);
    if (!result) {
        return;
    }
    ItemReplacementDialog::Actions actions{
        .add = variantHandler(),
        .info = m_config.onItemTap,
        .replace = {},
        .stock = [this](const POSItem &item) {
            auto *table = new ItemStockTable(item.toTitledItem(), m_config.user, m_config.posProfileId, this);
            Q_EMIT stockRequested(table);
            table->load();
        },
    };
    auto *dialog = new ItemReplacementDialog(m_sources.database, m_config.priceList, m_config.currency.title,
                                             result->item, nullptr, std::move(actions), this);
    Q_EMIT replacementRequested(dialog);
    dialog->load();
}

void ItemListController::clearFilter()
{
    // Empties the shared filter map too, so the advanced form opens blank next time, then hands
    // the empty text to applySearchText() to replace the advanced filters.
    m_sources.filterFields.setValue({});
    m_sources.searchText.setValue(QString());
    applySearchText(QString());
}

void ItemListController::openAdvancedSearch()
{
    if (!canOpenAdvancedSearch()) {
        return;
    }
    // Dereferences the item groups, so canOpenAdvancedSearch() may hold only once start() has
    // stored them. The callback can use a plain this, as the form is a child of this list.
    auto *form = new ItemAdvancedSearchForm(m_sources.filterFields, *m_itemGroups, m_sources.itemService,
                                            [this](const QMap<QString, QString> &map) { applyAdvancedFilters(map); },
                                            this);
    Q_EMIT advancedSearchRequested(form);
    form->load();
}

void ItemListController::openVariants()
{
    auto *dialog = new ItemVariantsDialog(m_config.priceList, m_config.currency, m_sources.database,
                                          variantHandler(), this);
    Q_EMIT variantsRequested(dialog);
    dialog->load();
}

void ItemListController::openFullView()
{
    auto pages = std::make_unique<PagingController<SearchItemResult>>(
        FullViewPageSize,
        [items = &m_sources.itemService](int offset) {
            return items->loadItemPage(offset, FullViewPageSize, items->posProfileData());
        },
        std::function<void()>{});
    // Taken before the pointer is moved below; the object keeps its address, so the reference in
    // Sources stays valid.
    PagingController<SearchItemResult> &own = *pages;
    Config config = m_config;
    config.itemListMode = ItemListMode::full;
    config.showAutoAddToCart = true;
    config.showViewToggle = true;
    config.onAutoAddToCartChanged = {};
    const QPointer<ItemListController> self(this);
    auto *full = new ItemListController(std::move(config),
                                        Sources{m_sources.database, m_sources.itemService, own, m_sources.searchText,
                                                m_sources.filterFields, m_sources.autoAddToCart},
                                        this, std::move(pages));
    // Needs the full view's own pointer, so it is set after construction: starting a scan there
    // first asks for that view to close.
    full->m_config.onBeforeScan = [full] { Q_EMIT full->closeRequested(); };
    // The full view may have changed the service's filters, which this list's rows do not reflect,
    // so closing it searches the shared text again here.
    connect(full, &ItemListController::closed, this, [this] { applySearchText(m_sources.searchText.value()); });
    Q_EMIT fullViewRequested(full);
}

void ItemListController::openScanner()
{
    // A config without an isOnline callback counts as offline, which stops the scan only under
    // forced online work.
    const bool online = m_config.isOnline && m_config.isOnline();
    if (!online && m_config.forceOnlineMode) {
        showNoInternet();
        return;
    }
    if (m_config.onBeforeScan) {
        m_config.onBeforeScan();
    }
    Q_EMIT scannerRequested();
}

void ItemListController::showNoInternet()
{
    Q_EMIT noInternetRequested();
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        dialogs->showNoInternetConnectionPopup();
    }
}

QCoro::Task<> ItemListController::addScannedCode(QString code)
{
    const QPointer<ItemListController> self(this);
    auto finding = m_sources.itemService.tryFindByBarcode(m_config.priceList, code.trimmed());
    std::optional<POSItem> item = co_await std::move(finding);
    if (!self) {
        co_return;
    }
    if (!item) {
        Q_EMIT notificationRequested(false, localized(u"item_not_found"_s));
        co_return;
    }
    // The cart says "added" once it holds the line: a refused item (no customer yet, no stock) never reads
    // as added.
    SearchItemResult result{*std::move(item), std::nullopt};
    auto adding = addItem(std::move(result));
    co_await std::move(adding);
}

void ItemListController::scan(const QString &code)
{
    runDetached(addScannedCode(code));
}

QCoro::Task<> ItemListController::submitSearchText(QString text, bool scanned)
{
    const QString code = text.trimmed();
    // Blank text has no code to look up, and while one lookup runs a further submit is served as a
    // plain search.
    if (code.isEmpty() || m_codeLookedUp) {
        applySearchText(text);
        co_return;
    }
    const QPointer<ItemListController> self(this);
    // Set before the wait so that onSearch() drops the field's own search for the same text. It
    // must be reset on success and on failure alike; left set, every later submit would skip the
    // lookup.
    m_codeLookedUp = code;
    auto finding = m_sources.itemService.tryFindByBarcode(m_config.priceList, code);
    std::optional<POSItem> item;
    try {
        item = co_await std::move(finding);
    } catch (...) {
        if (self) {
            m_codeLookedUp.reset();
        }
        throw;
    }
    if (!self) {
        co_return;
    }
    m_codeLookedUp.reset();
    if (!item && scanned) {
        // Typed as fast as a scanner types, an item's own code is still searched for as typed.
        auto byCode = m_sources.itemService.getItemById(m_config.priceList, code);
        // Decides between two outcomes for a scanned text without a barcode match: an item's own
        // code falls through to the ordinary search below, any other code is cleared with a
        // message.
        const bool itemCode = (co_await std::move(byCode)).has_value();
        if (!self) {
            co_return;
        }
        if (!itemCode) {
            // Left in the field, a code nobody has would prefix the next scan and spoil it too.
            m_sources.searchText.setValue(QString());
            Q_EMIT notificationRequested(false, localizedFormat(u"barcode_not_found_format"_s, {code}));
            co_return;
        }
    }
    // Typed text such as "milk" without a barcode match ends here. The flag is set only when a
    // search really started, and takePages() acts on it once the load is done.
    if (!item) {
        // With auto-add on, the controller adds a single hit of any search itself.
        m_addSingleHit = applySearchText(text) && !autoAddToCart() && !text.trimmed().isEmpty();
        co_return;
    }
    // A keyboard scanner typed the code: it leaves the field, so that neither its search nor the
    // auto-add of a single hit adds the item a second time.
    m_sources.searchText.setValue(QString());
    SearchItemResult result{*std::move(item), std::nullopt};
    co_await addItem(std::move(result));
}

void ItemListController::close()
{
    // The own paging is stopped before the closed signal goes out, because the listener from
    // openFullView() starts a new search at once.
    if (m_ownPages) {
        m_ownPages->dispose();
    }
    Q_EMIT closed();
    deleteLater();
}

QVariant ItemListController::data(const QModelIndex &index, int role) const
{
    const SearchItemResult *row = rowAt(index);
    if (!row) {
        return {};
    }
    const POSItem &item = row->item;
    // The same rules and arguments as in addToCart(), so a card shown as out of stock is one that
    // cannot be added.
    const ItemSearchRules::ItemCard card = ItemSearchRules::itemCard(item, m_config.transactionType,
                                                                     m_config.hideUnavailableItems,
                                                                     m_config.showOfferBanners);
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case ItemIdRole:
        return item.id;
    case ImageUrlRole:
        return item.imageUrl.value_or(QString());
    case HasPriceRole:
        return item.priceListRate.has_value();
    case PriceRole:
        return item.price();
    case PriceTextRole:
        return item.displayPriceWithCurrency(m_config.currency.title);
    case QuantityRole:
        return item.quantity;
    case InStockRole:
        return card.inStock;
    case OutOfStockRole:
        return card.outOfStock;
    case IdEqualsTitleRole:
        return card.idEqualsTitle;
    case ShowOfferBannerRole:
        return card.showOfferBanner;
    case ApplicableForOfferRole:
        return item.applicableForOffer;
    case StockTextRole:
        return card.stockText;
    case TableStockTextRole:
        // The table's chip shows the quantity also at 0 or less.
        return isSales() ? ItemSearchRules::inStockText(item.quantity) : QString();
    case ShortageRole:
        return card.isShortage;
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemListController::roleNames() const
{
    // QML delegates bind to these names, so a renamed one fails at run time, not at compile time.
    // A role added in data() needs its name here to be reachable.
    return {{ItemIdRole, "itemId"},
            {TitleRole, "title"},
            {ImageUrlRole, "imageUrl"},
            {HasPriceRole, "hasPrice"},
            {PriceRole, "price"},
            {PriceTextRole, "priceText"},
            {QuantityRole, "quantity"},
            {InStockRole, "inStock"},
            {OutOfStockRole, "outOfStock"},
            {IdEqualsTitleRole, "idEqualsTitle"},
            {ShowOfferBannerRole, "showOfferBanner"},
            {ApplicableForOfferRole, "applicableForOffer"},
            {StockTextRole, "stockText"},
            {TableStockTextRole, "tableStockText"},
            {ShortageRole, "isShortage"}};
}
