/*
 * Holds the state of choosing item variants and keeps it in step with a paged list. A chosen
 * template or a changed filter is first written into m_state and then m_paging is refreshed,
 * because fetchPage takes the template and the filters from m_state. State changes go through
 * emitState, while the field texts and the paged items have signals of their own. The coroutines
 * copy what they need before suspending and look at a QPointer before touching members again,
 * since the cubit may be destroyed meanwhile.
 */
#include "item_variants_cubit.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "item_rows.h"

#include <QMetaEnum>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{
QString statusName(ItemVariantsStatus status)
{
    return QString::fromLatin1(QMetaEnum::fromType<ItemVariantsStatus>().valueToKey(static_cast<int>(status)));
}
} // namespace

QVariantList ItemVariantsState::templateRows() const
{
    QVariantList rows;
    for (const ItemTemplate &itemTemplate : itemVariants.value_or(QList<ItemTemplate>())) {
        rows.append(QVariantMap{{u"id"_s, itemTemplate.id}, {u"title"_s, itemTemplate.title}});
    }
    return rows;
}

QVariantList ItemVariantsState::attributeRows() const
{
    QVariantList rows;
    if (selectedTemplate) {
        for (const ItemTemplateAttribute &attribute : selectedTemplate->attributes) {
            rows.append(QVariantMap{{u"attribute"_s, attribute.attribute}, {u"values"_s, attribute.values}});
        }
    }
    return rows;
}

QVariantList ItemVariantsState::selectedItemRows() const
{
    return itemRows(selectedItems.value_or(QList<POSItem>()));
}

QVariantMap ItemVariantsState::filterValueMap() const
{
    QVariantMap map;
    // On a temporary, asKeyValueRange moves the map into the range it returns, so the entries live
    // as long as the loop.
    for (const auto &[attribute, value] : filterValues.value_or(QMap<QString, QString>()).asKeyValueRange()) {
        map.insert(attribute, value);
    }
    return map;
}

// The paging controller calls back into fetchPage and itemsChanged. m_paging is the last member
// declared, so the members these callbacks use are built before it and destroyed after it.
ItemVariantsCubit::ItemVariantsCubit(QString priceList, TitledItem currency, RepositoryProvider repository,
                                     AddItem addItem, std::chrono::milliseconds filterDelay, QObject *parent)
    : QObject(parent)
    , m_priceList(std::move(priceList))
    , m_currency(std::move(currency))
    , m_repositoryProvider(std::move(repository))
    , m_addItem(std::move(addItem))
    , m_filterDelay(filterDelay)
    , m_paging(PageSize, [this](int offset) { return fetchPage(offset); }, [this] { Q_EMIT itemsChanged(); })
{
}

ItemVariantsCubit::~ItemVariantsCubit()
{
    m_logger.info(u"Closing ItemVariantsCubit"_s);
}

void ItemVariantsCubit::emitState(ItemVariantsState state)
{
    m_logger.info(u"State: templates "_s + statusName(state.getItemVariantsStatus) + u", template "_s
                  + state.selectedTemplateId() + u", items "_s + statusName(state.getPOSItems) + u", marked "_s
                  + QString::number(state.selectedItems.value_or(QList<POSItem>()).size()));
    // Equality leaves out the error text, so a new message reaches m_state only along with another
    // difference, such as the status turning to error.
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// Asks the provider only while no store is kept, then hands out copies. A caller's copy stays
// usable in its own coroutine even if the cubit goes.
QCoro::Task<POSItemRepository> ItemVariantsCubit::repository()
{
    if (!m_repository) {
        POSItemRepository repository = co_await m_repositoryProvider();
        m_repository.emplace(std::move(repository));
    }
    co_return POSItemRepository(*m_repository);
}

QCoro::Task<> ItemVariantsCubit::loadAllTemplates()
{
    ItemVariantsState loading = m_state;
    loading.getItemVariantsStatus = ItemVariantsStatus::loading;
    emitState(std::move(loading));
    const QPointer<ItemVariantsCubit> self(this);
    POSItemRepository store = co_await repository();
    QList<ItemTemplate> templates = co_await store.getAllTemplates();
    if (!self) {
        co_return;
    }
    // Starts from the present state, not from the copy made before the reads: marks or filters
    // changed during the wait would otherwise be undone.
    ItemVariantsState loaded = m_state;
    loaded.getItemVariantsStatus = ItemVariantsStatus::loaded;
    loaded.itemVariants = std::move(templates);
    emitState(std::move(loaded));
}

QCoro::Task<> ItemVariantsCubit::updateSelectedTemplate(QString templateId)
{
    // A local copy, because found points into it and is still used after emitState has replaced
    // m_state.
    const QList<ItemTemplate> templates = m_state.itemVariants.value_or(QList<ItemTemplate>());
    const auto found = std::ranges::find(templates, templateId, &ItemTemplate::id);
    if (found == templates.end()) {
        m_logger.warning(u"Unknown template "_s + templateId);
        co_return;
    }
    m_templateText = found->title.trimmed();
    Q_EMIT templateTextChanged();
    ItemVariantsState chosen = m_state;
    chosen.selectedTemplate = *found;
    chosen.getPOSItems = ItemVariantsStatus::initial;
    emitState(std::move(chosen));
    // Pending timers belong to the previous template's fields. Left running, they would add a
    // filter from a field that is gone.
    m_filterTimers.clear();
    m_attributeTexts = QStringList(found->attributes.size(), QString());
    Q_EMIT attributeTextsChanged();
    co_await m_paging.refresh();
}

void ItemVariantsCubit::clearSelectedTemplate()
{
    m_templateText.clear();
    Q_EMIT templateTextChanged();
    ItemVariantsState cleared = m_state;
    cleared.selectedTemplate.reset();
    emitState(std::move(cleared));
}

QCoro::Task<> ItemVariantsCubit::addNewFilterValue(QString attribute, QString value)
{
    ItemVariantsState filtered = m_state;
    QMap<QString, QString> filters = filtered.filterValues.value_or(QMap<QString, QString>());
    filters.insert(attribute, value);
    filtered.filterValues = std::move(filters);
    emitState(std::move(filtered));
    co_await m_paging.refresh();
}

QCoro::Task<> ItemVariantsCubit::removeFilterValue(QString attribute)
{
    ItemVariantsState filtered = m_state;
    QMap<QString, QString> filters = filtered.filterValues.value_or(QMap<QString, QString>());
    // Removing the last filter leaves an empty map, not an unset one. The two compare as
    // different, so removing from an unset map still emits a state.
    filters.remove(attribute);
    filtered.filterValues = std::move(filters);
    emitState(std::move(filtered));
    co_await m_paging.refresh();
}

// Both sizes are checked because the new template is emitted before its texts are reset. With 3
// attributes but still 2 texts, index 2 yields nothing.
std::optional<QString> ItemVariantsCubit::attributeAt(int index) const
{
    if (!m_state.selectedTemplate || index < 0 || index >= m_state.selectedTemplate->attributes.size()
        || index >= m_attributeTexts.size()) {
        return std::nullopt;
    }
    return m_state.selectedTemplate->attributes.at(index).attribute;
}

// The index must be within the texts; callers check it first.
void ItemVariantsCubit::setAttributeText(int index, const QString &text)
{
    m_attributeTexts[index] = text;
    Q_EMIT attributeTextsChanged();
}

void ItemVariantsCubit::typeAttributeValue(int index, const QString &text)
{
    const std::optional<QString> attribute = attributeAt(index);
    // An unchanged text is ignored, so it neither restarts the pause nor reads the variants again.
    if (!attribute || m_attributeTexts.at(index) == text) {
        return;
    }
    const bool cleared = text.isEmpty();
    setAttributeText(index, text);
    if (cleared) {
        // The pending timer goes first, or it would fire later and put back a filter with an empty
        // value.
        m_filterTimers.erase(*attribute);
        runDetached(removeFilterValue(*attribute));
        return;
    }
    std::unique_ptr<QTimer> &timer = m_filterTimers[*attribute];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(m_filterDelay);
        // The text is looked up when the timer fires, not captured, so the latest typing counts.
        // The list may have become shorter by then, hence the bound check.
        connect(timer.get(), &QTimer::timeout, this, [this, index, name = *attribute] {
            if (index < m_attributeTexts.size()) {
                runDetached(addNewFilterValue(name, m_attributeTexts.at(index)));
            }
        });
    }
    // Starting a running timer begins its interval anew. With the default 500 ms, "R" typed at 0
    // ms and "Re" at 300 ms give one filter, "Re", at 800 ms.
    timer->start();
}

void ItemVariantsCubit::chooseAttributeValue(int index, const QString &value)
{
    const std::optional<QString> attribute = attributeAt(index);
    if (!attribute) {
        return;
    }
    // A timer left from typing would find the chosen value in the field and read the same variants
    // a second time.
    m_filterTimers.erase(*attribute);
    setAttributeText(index, value);
    runDetached(addNewFilterValue(*attribute, value));
}

void ItemVariantsCubit::clearCurrentTexEditController(int index)
{
    if (index >= 0 && index < m_attributeTexts.size()) {
        setAttributeText(index, QString());
    }
}

bool ItemVariantsCubit::isItemSelected(const QString &itemId) const
{
    return std::ranges::any_of(m_state.selectedItems.value_or(QList<POSItem>()),
                               [&itemId](const POSItem &item) { return item.id == itemId; });
}

// Appends without looking for the id; toggleItem asks isItemSelected first, which keeps an item
// from being marked twice.
void ItemVariantsCubit::addNewSelectedItem(const POSItem &item)
{
    ItemVariantsState marked = m_state;
    QList<POSItem> items = marked.selectedItems.value_or(QList<POSItem>());
    items.append(item);
    marked.selectedItems = std::move(items);
    emitState(std::move(marked));
}

void ItemVariantsCubit::removeItem(const POSItem &item)
{
    ItemVariantsState unmarked = m_state;
    QList<POSItem> items = unmarked.selectedItems.value_or(QList<POSItem>());
    // Matches by id alone, so a mark is found even if the item has since been read again with
    // other values.
    items.removeIf([&item](const POSItem &each) { return each.id == item.id; });
    unmarked.selectedItems = std::move(items);
    emitState(std::move(unmarked));
}

void ItemVariantsCubit::toggleItem(const QString &itemId)
{
    const QList<POSItem> &shown = m_paging.items();
    const auto found = std::ranges::find(shown, itemId, &POSItem::id);
    // Only variants read so far can be toggled; another id changes nothing.
    if (found == shown.end()) {
        return;
    }
    if (isItemSelected(itemId)) {
        removeItem(*found);
    } else {
        addNewSelectedItem(*found);
    }
}

QCoro::Task<> ItemVariantsCubit::addItemsToCart()
{
    // The items and the callback are local copies, so the remaining items are still handed over if
    // the cubit is destroyed midway. An exception from the callback ends the loop, and no close is
    // requested.
    const QList<POSItem> items = m_state.selectedItems.value_or(QList<POSItem>());
    if (items.isEmpty()) {
        co_return;
    }
    const QPointer<ItemVariantsCubit> self(this);
    const AddItem addItem = m_addItem;
    for (const POSItem &item : items) {
        // Made apart from the await: g++ 12 destroys the temporaries of a co_await expression twice.
        QCoro::Task<> adding = addItem(SearchItemResult{item, std::nullopt});
        co_await std::move(adding);
    }
    if (self) {
        Q_EMIT closeRequested();
    }
}

QCoro::Task<QList<POSItem>> ItemVariantsCubit::fetchPage(int offset)
{
    const QPointer<ItemVariantsCubit> self(this);
    POSItemRepository store = co_await repository();
    // The cubit may have gone while the store was being obtained; the page is then empty and no
    // state is touched.
    if (!self) {
        co_return {};
    }
    if (!m_state.selectedTemplate || m_state.selectedTemplate->id.isEmpty()) {
        ItemVariantsState failed = m_state;
        failed.getPOSItems = ItemVariantsStatus::error;
        failed.error = AppLocalizations::instance()->translate(u"no_template_selected"_s);
        emitState(std::move(failed));
        co_return {};
    }
    ItemVariantsState loading = m_state;
    loading.getPOSItems = ItemVariantsStatus::loading;
    emitState(std::move(loading));
    auto reading = store.getItemVariants(m_priceList, m_state.selectedTemplate->id, offset,
                                         m_state.filterValues.value_or(QMap<QString, QString>()));
    QList<POSItem> page = co_await std::move(reading);
    if (!self) {
        co_return {};
    }
    // Copied afresh after the read, so that marks made while the page was loading are kept.
    ItemVariantsState loaded = m_state;
    loaded.getPOSItems = ItemVariantsStatus::loaded;
    emitState(std::move(loaded));
    co_return page;
}

QVariantList ItemVariantsCubit::itemRowsShown() const
{
    return itemRows(m_paging.items());
}

// Like the three methods below, this starts a coroutine and returns at once; the outcome arrives
// through the signals.
void ItemVariantsCubit::load()
{
    runDetached(loadAllTemplates());
}

void ItemVariantsCubit::selectTemplate(const QString &templateId)
{
    // The coroutine takes the id by value, so it does not depend on the caller's string after this
    // method returns.
    runDetached(updateSelectedTemplate(templateId));
}

void ItemVariantsCubit::loadMore()
{
    runDetached(m_paging.fetchNextPage());
}

void ItemVariantsCubit::addMarkedItemsToCart()
{
    runDetached(addItemsToCart());
}
