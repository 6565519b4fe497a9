#pragma once

#include "api/models/titled_item.h"
#include "app/core/logging.h"
#include "pos_v3/database/repositories/pos_item_repository.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/transactions/paging_controller.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

/// The loading status of the templates and of the variant items.
namespace ItemVariantsStatusNs
{
Q_NAMESPACE
enum class ItemVariantsStatus { initial, loading, loaded, error };
Q_ENUM_NS(ItemVariantsStatus)
} // namespace ItemVariantsStatusNs
using ItemVariantsStatusNs::ItemVariantsStatus;

/**
 * @class ItemVariantsState
 * The variants dialog's state. Two states are equal without regard to `error`, so a state that differs
 * only in its error is not emitted again.
 */
struct ItemVariantsState {
    Q_GADGET

    /// @brief The loading of the templates.
    Q_PROPERTY(ItemVariantsStatusNs::ItemVariantsStatus getItemVariantsStatus MEMBER getItemVariantsStatus)
    /// @brief The enabled templates: "id", "title".
    Q_PROPERTY(QVariantList itemVariants READ templateRows)
    /// @brief The message of the last failed item page ("" while none).
    Q_PROPERTY(QString error READ errorText)
    /// @brief The chosen template's id ("" while none).
    Q_PROPERTY(QString selectedTemplate READ selectedTemplateId)
    /// @brief The chosen template's attributes: "attribute", "values" (the allowed values).
    Q_PROPERTY(QVariantList attributes READ attributeRows)
    /// @brief The loading of the variant items.
    Q_PROPERTY(ItemVariantsStatusNs::ItemVariantsStatus getPOSItems MEMBER getPOSItems)
    /// @brief The items marked for the cart, in marking order: "id", "title", "price", "quantity".
    Q_PROPERTY(QVariantList selectedItems READ selectedItemRows)
    /// @brief The attribute filters in force, by attribute name.
    Q_PROPERTY(QVariantMap filterValues READ filterValueMap)

public:
    ItemVariantsStatus getItemVariantsStatus = ItemVariantsStatus::initial;
    std::optional<QList<ItemTemplate>> itemVariants;
    std::optional<QString> error;
    std::optional<ItemTemplate> selectedTemplate;
    ItemVariantsStatus getPOSItems = ItemVariantsStatus::initial;
    std::optional<QList<POSItem>> selectedItems;
    std::optional<QMap<QString, QString>> filterValues;

    [[nodiscard]] QVariantList templateRows() const;
    [[nodiscard]] QString errorText() const { return error.value_or(QString()); }
    [[nodiscard]] QString selectedTemplateId() const { return selectedTemplate ? selectedTemplate->id : QString(); }
    [[nodiscard]] QVariantList attributeRows() const;
    [[nodiscard]] QVariantList selectedItemRows() const;
    [[nodiscard]] QVariantMap filterValueMap() const;

    bool operator==(const ItemVariantsState &other) const
    {
        return getItemVariantsStatus == other.getItemVariantsStatus && itemVariants == other.itemVariants
            && selectedTemplate == other.selectedTemplate && getPOSItems == other.getPOSItems
            && filterValues == other.filterValues && selectedItems == other.selectedItems;
    }
};

/**
 * @class ItemVariantsCubit
 * Drives the item-variants dialog from the local item store: the cashier picks a template, narrows its
 * variants by attribute values (typed values take effect after a pause, chosen suggestions at once),
 * pages through the matching variants 10 at a time, marks several and adds them all to the cart in
 * marking order through the add-item callback.
 */
class ItemVariantsCubit : public QObject
{
    Q_OBJECT

    /// @brief The dialog's state.
    Q_PROPERTY(ItemVariantsState state READ state NOTIFY stateChanged)
    /// @brief The variants read so far: "id", "title", "price", "quantity".
    Q_PROPERTY(QVariantList items READ itemRowsShown NOTIFY itemsChanged)
    /// @brief The template field's text.
    Q_PROPERTY(QString templateText READ templateText NOTIFY templateTextChanged)
    /// @brief One text per attribute field of the chosen template, in the template's order.
    Q_PROPERTY(QStringList attributeTexts READ attributeTexts NOTIFY attributeTextsChanged)
    /// @brief The profile's currency, with which prices are shown.
    Q_PROPERTY(QString currency READ currencyTitle CONSTANT)

public:
    /// Handles one chosen item (puts it into the cart); completes once the item has been handled.
    using AddItem = std::function<QCoro::Task<>(SearchItemResult)>;
    /// Yields the item store of the session's database.
    using RepositoryProvider = std::function<QCoro::Task<POSItemRepository>()>;
    static constexpr std::chrono::milliseconds FilterDelay{500};
    static constexpr int PageSize = 10;

    ItemVariantsCubit(QString priceList, TitledItem currency, RepositoryProvider repository, AddItem addItem,
                      std::chrono::milliseconds filterDelay = FilterDelay, QObject *parent = nullptr);
    ~ItemVariantsCubit() override;

    [[nodiscard]] const ItemVariantsState &state() const { return m_state; }
    [[nodiscard]] const TitledItem &currency() const { return m_currency; }
    [[nodiscard]] QString currencyTitle() const { return m_currency.title; }
    [[nodiscard]] PagingController<POSItem> &pagingController() { return m_paging; }
    [[nodiscard]] QVariantList itemRowsShown() const;
    [[nodiscard]] const QString &templateText() const { return m_templateText; }
    [[nodiscard]] const QStringList &attributeTexts() const { return m_attributeTexts; }

    QCoro::Task<> loadAllTemplates();
    /// Chooses a template of the list: its name in the template field, fresh attribute fields, and the
    /// variants read again from the first page.
    QCoro::Task<> updateSelectedTemplate(QString templateId);
    /// Drops the chosen template; the filters stay.
    Q_INVOKABLE void clearSelectedTemplate();
    /// Sets (replaces) an attribute's filter and reads the variants again.
    QCoro::Task<> addNewFilterValue(QString attribute, QString value);
    QCoro::Task<> removeFilterValue(QString attribute);
    /// The text typed into the attribute field at the index: its filter follows once typing pauses for
    /// the filter delay. Emptying a field that held text removes its filter at once.
    Q_INVOKABLE void typeAttributeValue(int index, const QString &text);
    /// A suggested value chosen for the attribute field at the index: its filter follows at once.
    Q_INVOKABLE void chooseAttributeValue(int index, const QString &value);
    Q_INVOKABLE void clearCurrentTexEditController(int index);

    Q_INVOKABLE [[nodiscard]] bool isItemSelected(const QString &itemId) const;
    void addNewSelectedItem(const POSItem &item);
    void removeItem(const POSItem &item);
    /// Marks the shown variant with that id, or unmarks it when marked.
    Q_INVOKABLE void toggleItem(const QString &itemId);
    /// Hands every marked item, in marking order, to the add-item callback, one after the other, then
    /// asks the dialog to close. With nothing marked it does nothing.
    QCoro::Task<> addItemsToCart();

    /// The page of variants at the offset; without a chosen template the error status and an empty page.
    QCoro::Task<QList<POSItem>> fetchPage(int offset);

    Q_INVOKABLE void load();
    Q_INVOKABLE void selectTemplate(const QString &templateId);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void addMarkedItemsToCart();

Q_SIGNALS:
    void stateChanged();
    void itemsChanged();
    void templateTextChanged();
    void attributeTextsChanged();
    /// The marked items were added: the dialog closes.
    void closeRequested();

private:
    void emitState(ItemVariantsState state);
    QCoro::Task<POSItemRepository> repository();
    void setAttributeText(int index, const QString &text);
    [[nodiscard]] std::optional<QString> attributeAt(int index) const;

    Logger m_logger = makeLogger(QStringLiteral("ItemVariantsCubit"));
    QString m_priceList;
    TitledItem m_currency;
    RepositoryProvider m_repositoryProvider;
    std::optional<POSItemRepository> m_repository;
    AddItem m_addItem;
    std::chrono::milliseconds m_filterDelay;
    ItemVariantsState m_state;
    QString m_templateText;
    QStringList m_attributeTexts;
    /// One pause timer per attribute being typed into.
    std::map<QString, std::unique_ptr<QTimer>> m_filterTimers;
    PagingController<POSItem> m_paging;
};
