/*
 * Puts a variants cubit behind a list model: the cubit holds the templates, the chosen template,
 * the marks and the pages, and the dialog mirrors its items as rows. Choices from the view go to
 * the cubit by id, and its signals come back as row replacements, mark updates and property
 * changes. Further pages are fetched through the model's canFetchMore() and fetchMore(), once the
 * first rows are there.
 */
#include "item_variants_dialog.h"

#include "pos_v3/database/pos_database_controller.h"

#include <algorithm>

namespace
{
// The pointer is a parameter, so the coroutine's frame keeps it across the suspension. A capturing
// lambda that was itself the coroutine would read it from the closure, which may be gone by then.
// The database must outlive the task.
QCoro::Task<POSItemRepository> itemRepositoryOf(POSDatabaseController *database)
{
    co_return co_await database->getPOSItemRepository();
}

QStringList containing(const QStringList &texts, const QString &text)
{
    QStringList found;
    for (const QString &each : texts) {
        if (each.contains(text, Qt::CaseInsensitive)) {
            found.append(each);
        }
    }
    return found;
}
} // namespace

// m_pages refers to the paging controller inside m_cubit, so m_cubit has to stay declared before
// it.
ItemVariantsDialog::ItemVariantsDialog(QString priceList, TitledItem currency, POSDatabaseController &database,
                                       ItemVariantsCubit::AddItem addItem, QObject *parent)
    : RowListModel(parent)
    , m_cubit(std::move(priceList), std::move(currency), [database = &database] { return itemRepositoryOf(database); },
              std::move(addItem))
    , m_pages(m_cubit.pagingController())
{
    connect(&m_cubit, &ItemVariantsCubit::itemsChanged, this, [this] { replaceRows(m_cubit.pagingController().items()); });
    connect(&m_cubit, &ItemVariantsCubit::stateChanged, this, [this] {
        // The state also changes with each mark or filter; comparing with the last list shown
        // keeps the template options from being rebuilt when they are the same.
        if (m_cubit.state().itemVariants != m_shownTemplates) {
            m_shownTemplates = m_cubit.state().itemVariants;
            Q_EMIT templatesChanged();
        }
        // The signal does not say which mark changed, so all rows have their mark read again.
        // Without rows there is no valid index range to report.
        if (!rows().isEmpty()) {
            Q_EMIT dataChanged(index(0), index(int(rows().size()) - 1), {SelectedRole});
        }
        Q_EMIT stateChanged();
    });
    connect(&m_cubit, &ItemVariantsCubit::closeRequested, this, &ItemVariantsDialog::closeRequested);
}

void ItemVariantsDialog::load()
{
    m_cubit.load();
}

QStringList ItemVariantsDialog::templateSuggestions(const QString &text) const
{
    QStringList titles;
    for (const ItemTemplate &itemTemplate : m_cubit.state().itemVariants.value_or(QList<ItemTemplate>())) {
        titles.append(itemTemplate.title);
    }
    return containing(titles, text);
}

void ItemVariantsDialog::chooseTemplate(const QString &title)
{
    const QList<ItemTemplate> templates = m_cubit.state().itemVariants.value_or(QList<ItemTemplate>());
    // The title must match exactly, unlike the suggestions: typing "shirt" suggests "Shirt", but
    // only "Shirt" chooses it. An unknown title leaves the choice as it was.
    const auto found = std::ranges::find(templates, title, &ItemTemplate::title);
    if (found != templates.end()) {
        m_cubit.selectTemplate(found->id);
    }
}

QStringList ItemVariantsDialog::attributeNames() const
{
    QStringList names;
    if (const auto &chosen = m_cubit.state().selectedTemplate) {
        for (const ItemTemplateAttribute &attribute : chosen->attributes) {
            names.append(attribute.attribute);
        }
    }
    return names;
}

int ItemVariantsDialog::markedCount() const
{
    return int(m_cubit.state().selectedItems.value_or(QList<POSItem>()).size());
}

QStringList ItemVariantsDialog::attributeSuggestions(int index, const QString &text) const
{
    const auto &chosen = m_cubit.state().selectedTemplate;
    // The index is a position in attributeNames(); it is checked against the current template,
    // which may have fewer attributes than the one the view last showed.
    if (!chosen || index < 0 || index >= chosen->attributes.size()) {
        return {};
    }
    return containing(chosen->attributes.at(index).values, text);
}

void ItemVariantsDialog::toggle(int row)
{
    // The row is turned into an id because marks are kept by id, which does not depend on the
    // row's position.
    if (row >= 0 && row < rows().size()) {
        m_cubit.toggleItem(rows().at(row).id);
    }
}

void ItemVariantsDialog::close()
{
    deleteLater();
}

QVariant ItemVariantsDialog::data(const QModelIndex &index, int role) const
{
    const POSItem *item = rowAt(index);
    if (!item) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item->title;
    case ItemIdRole:
        return item->id;
    case PriceRole:
        return item->displayPriceWithCurrency(m_cubit.currencyTitle());
    case QuantityRole:
        return item->quantity;
    case SelectedRole:
        return m_cubit.isItemSelected(item->id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemVariantsDialog::roleNames() const
{
    return {{ItemIdRole, "itemId"}, {TitleRole, "title"},       {PriceRole, "priceText"},
            {QuantityRole, "quantity"}, {SelectedRole, "selected"}};
}

bool ItemVariantsDialog::canFetchMore(const QModelIndex &parent) const
{
    // An empty list never asks for more, so the view cannot request a page before the first has
    // arrived; a running request blocks a second one.
    return !parent.isValid() && !rows().isEmpty() && !m_pages.isLastPage() && !m_pages.isLoading();
}

void ItemVariantsDialog::fetchMore(const QModelIndex &parent)
{
    // Checked again because fetchMore() can be called without asking canFetchMore() first.
    if (canFetchMore(parent)) {
        m_cubit.loadMore();
    }
}
