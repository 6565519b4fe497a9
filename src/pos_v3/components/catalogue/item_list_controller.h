#pragma once

#include "api/models/titled_item.h"
#include "controls/paged_list_model.h"
#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/transactions/paging_controller.h"
#include "pos_v3/transactions/row_list_model.h"
#include "item_advanced_search_form.h"
#include "item_offers_dialog.h"
#include "item_replacement_dialog.h"
#include "item_stock_table.h"
#include "item_variants_dialog.h"
#include "search_field_controller.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class ItemService;
class POSDatabaseController;
class SalesTransactionController;

/**
 * @class ItemListController
 * The item catalogue of a POS screen (the rows of its grid or table) over the item pages the screen
 * owns. It never changes the cart itself: every action goes to the screen's callbacks. It turns the
 * search field's text into the item service's filters (see ItemSearchRules), applies the advanced
 * form's map, switches grid and table, gates the scanner and adds what the scanner, or a keyboard
 * scanner typing a code and Enter into the search field, reads, once. Dialogs it opens are made here
 * and handed to the view by a request signal; each ends when its view calls `close()`.
 */
class ItemListController : public RowListModel<SearchItemResult>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that shows the item list")

    Q_PROPERTY(SearchFieldController *searchField READ searchField CONSTANT)
    /// @brief Drives the paged list's indicators.
    Q_PROPERTY(PagedListModel::Status status READ status NOTIFY statusChanged)
    /// @brief The message of a failed page.
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)
    /// @brief The table shows (true) or the cards.
    Q_PROPERTY(bool isTableView READ isTableView WRITE setTableView NOTIFY tableViewChanged)
    Q_PROPERTY(bool autoAddToCart READ autoAddToCart WRITE setAutoAddToCart NOTIFY autoAddToCartChanged)
    /// @brief The auto-add switch only shows the value (the full view).
    Q_PROPERTY(bool autoAddToCartEditable READ autoAddToCartEditable CONSTANT)
    Q_PROPERTY(bool showAutoAddToCart READ showAutoAddToCart CONSTANT)
    Q_PROPERTY(bool showViewToggle READ showViewToggle CONSTANT)
    Q_PROPERTY(bool enableScanner READ enableScanner CONSTANT)
    /// @brief One short page with a "see_all" link.
    Q_PROPERTY(bool isLimited READ isLimited CONSTANT)
    /// @brief Cards offer their offers button.
    Q_PROPERTY(bool hasOffers READ hasOffers CONSTANT)
    /// @brief Only a sales list shows stock and the alternatives action.
    Q_PROPERTY(bool isSales READ isSales CONSTANT)
    /// @brief The profile currency's title, after prices.
    Q_PROPERTY(QString currency READ currencyTitle CONSTANT)
    /// @brief The item groups and active ingredients have loaded: the advanced form may open.
    Q_PROPERTY(bool canOpenAdvancedSearch READ canOpenAdvancedSearch NOTIFY lookupsChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        ImageUrlRole,
        HasPriceRole,
        PriceRole,
        /// The price as the card shows it, with the currency.
        PriceTextRole,
        QuantityRole,
        InStockRole,
        OutOfStockRole,
        IdEqualsTitleRole,
        ShowOfferBannerRole,
        ApplicableForOfferRole,
        StockTextRole,
        TableStockTextRole,
        ShortageRole,
    };
    Q_ENUM(Role)

    /// What the showing screen gives; the list keeps none of its own.
    struct Config {
        TransactionType transactionType = TransactionType::Sales;
        TitledItem currency;
        QString priceList;
        QString posProfileId;
        /// The signed-in user, whose token asks the server for stock.
        UserSessionData user;
        ItemListMode itemListMode = ItemListMode::full;
        bool enableScanner = false;
        bool forceOnlineMode = false;
        bool hideUnavailableItems = false;
        bool showOfferBanners = false;
        bool showAutoAddToCart = false;
        bool showViewToggle = false;
        std::function<bool()> isOnline;
        /// Adds the item to the current cart.
        std::function<QCoro::Task<>(SearchItemResult)> onAddToCart;
        /// Shows the item's details.
        std::function<void(SearchItemResult)> onItemTap;
        /// Opens the item's offers; cards offer the button only when given.
        std::function<void(SearchItemResult)> onShowOffers;
        /// Takes each item chosen in the variants or replacement dialogs; nothing when not given.
        std::function<QCoro::Task<>(SearchItemResult)> onVariantSelected;
        /// Runs just before the scanner opens.
        std::function<void()> onBeforeScan;
        /// Stores a new auto-add value; without it the switch only shows the value.
        std::function<void(bool)> onAutoAddToCartChanged;
    };
    /// What the screen owns and shares with the list.
    struct Sources {
        POSDatabaseController &database;
        ItemService &itemService;
        PagingController<SearchItemResult> &pages;
        Observable<QString> &searchText;
        Observable<QMap<QString, QString>> &filterFields;
        Observable<bool> &autoAddToCart;
    };

    /// `ownPages`, when given, are the pages of `sources` and belong to this list.
    ItemListController(Config config, Sources sources, QObject *parent = nullptr,
                       std::unique_ptr<PagingController<SearchItemResult>> ownPages = nullptr);
    ~ItemListController() override;

    /// The list of a sales screen over its controller (its pages, search text and auto-add setting,
    /// the cart for adding and for variants, the item service's selected item for details); with
    /// `withOffers` its cards open an ItemOffersDialog.
    static std::unique_ptr<ItemListController> forSales(SalesTransactionController &controller,
                                                        Observable<QMap<QString, QString>> &filterFields,
                                                        bool withOffers, bool enableScanner,
                                                        QObject *parent = nullptr);

    [[nodiscard]] SearchFieldController *searchField() { return &m_searchField; }
    [[nodiscard]] PagedListModel::Status status() const;
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool isTableView() const;
    void setTableView(bool table);
    [[nodiscard]] bool autoAddToCart() const { return m_sources.autoAddToCart.value(); }
    void setAutoAddToCart(bool value);
    [[nodiscard]] bool autoAddToCartEditable() const { return bool(m_config.onAutoAddToCartChanged); }
    [[nodiscard]] bool showAutoAddToCart() const { return m_config.showAutoAddToCart; }
    [[nodiscard]] bool showViewToggle() const { return m_config.showViewToggle; }
    [[nodiscard]] bool enableScanner() const { return m_config.enableScanner; }
    [[nodiscard]] bool isLimited() const { return m_config.itemListMode == ItemListMode::limited; }
    [[nodiscard]] bool hasOffers() const { return bool(m_config.onShowOffers); }
    [[nodiscard]] bool isSales() const { return m_config.transactionType == TransactionType::Sales; }
    [[nodiscard]] QString currencyTitle() const { return m_config.currency.title; }
    [[nodiscard]] bool canOpenAdvancedSearch() const { return m_itemGroups && m_ingredientsLoaded; }
    [[nodiscard]] const QStringList &itemGroups() const { return *m_itemGroups; }

    /// After the first frame: the search in the field applies again, then the lookups load once.
    QCoro::Task<> start();
    /// The reported text to filters (nothing for 1 to 3 characters) and the list from its first page;
    /// true when the list is read again.
    bool applySearchText(const QString &text);
    /// The advanced form's map, all filters together, and the list from its first page.
    void applyAdvancedFilters(const QMap<QString, QString> &filterFields);
    /// A code the scanner read: the item of the trimmed barcode goes to the cart, else "item_not_found".
    QCoro::Task<> addScannedCode(QString code);
    /// Enter in the search field: a barcode's item goes to the cart once and the code leaves the field;
    /// a scanned code of no item leaves it too, with a notice naming the code; other text is searched.
    QCoro::Task<> submitSearchText(QString text, bool scanned);

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadFirstPage();
    Q_INVOKABLE void rowShown(int row);
    Q_INVOKABLE void retry();
    /// Reads the list again from its first page.
    void refresh();
    /// False for a row that cannot be added (out of stock).
    Q_INVOKABLE bool addToCart(int row);
    Q_INVOKABLE void showDetails(int row);
    Q_INVOKABLE void showOffers(int row);
    /// The stock of the row's item in the other warehouses.
    Q_INVOKABLE void showStock(int row);
    Q_INVOKABLE void showAlternatives(int row);
    /// Empties the advanced filters and the search text, and lists everything again.
    Q_INVOKABLE void clearFilter();
    Q_INVOKABLE void openAdvancedSearch();
    Q_INVOKABLE void openVariants();
    /// The limited list's "see_all": a full list of its own, 12 items a page.
    Q_INVOKABLE void openFullView();
    /// The scanner button: the scanner opens unless the profile works online only and the sale is offline.
    Q_INVOKABLE void openScanner();
    Q_INVOKABLE void scan(const QString &code);
    /// The view of a list made by openFullView closed.
    Q_INVOKABLE void close();

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void statusChanged();
    void tableViewChanged();
    void autoAddToCartChanged();
    void lookupsChanged();
    void advancedSearchRequested(ItemAdvancedSearchForm *form);
    void variantsRequested(ItemVariantsDialog *dialog);
    void replacementRequested(ItemReplacementDialog *dialog);
    void stockRequested(ItemStockTable *table);
    void offersRequested(ItemOffersDialog *dialog);
    void fullViewRequested(ItemListController *list);
    void scannerRequested();
    void noInternetRequested();
    /// The notification at the top: success (true) or error.
    void notificationRequested(bool success, const QString &message);
    /// The view of this list closes (its scanner replaces it).
    void closeRequested();
    void closed();

private:
    [[nodiscard]] std::optional<SearchItemResult> resultAt(int row) const;
    void takePages();
    void runPaging(QCoro::Task<> task);
    void pageFailed(const QString &message);
    QCoro::Task<> addItem(SearchItemResult result);
    [[nodiscard]] std::function<QCoro::Task<>(SearchItemResult)> variantHandler() const;
    void onSearch(const QString &text);
    void showNoInternet();

    Config m_config;
    Sources m_sources;
    SearchFieldController m_searchField;
    /// The full view's own pages.
    std::unique_ptr<PagingController<SearchItemResult>> m_ownPages;
    QString m_error;
    std::optional<QStringList> m_itemGroups;
    bool m_ingredientsLoaded = false;
    bool m_started = false;
    /// The code that Enter is looking up: its own change report must not search it meanwhile.
    std::optional<QString> m_codeLookedUp;
    /// Enter on a search that found no code: its single hit goes into the cart once read.
    bool m_addSingleHit = false;
};
