/*
 * Lists the related items an ItemAlternativesCubit reads and passes the user's choice on a row to
 * the callbacks in `m_actions`. The first `read` fetches the repository and makes the cubit; its
 * state changes then replace the rows. Adding and replacing both end in `runThenClose`, which
 * decides whether the close request goes out before or after the awaited action.
 */
#include "item_replacement_dialog.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "pos_shared/template_value.h"
#include "pos_v3/database/pos_database_controller.h"

#include <QPointer>

using namespace Qt::StringLiterals;

ItemReplacementDialog::ItemReplacementDialog(POSDatabaseController &database, QString priceList, QString currency,
                                             POSItem item, CartLinePtr line, Actions actions, QObject *parent)
    : RowListModel(parent)
    , m_currency(std::move(currency))
    , m_line(std::move(line))
    , m_actions(std::move(actions))
    , m_database(database)
    , m_priceList(std::move(priceList))
    , m_item(std::move(item))
{
}

const ItemAlternativesState &ItemReplacementDialog::state() const
{
    // Returned by reference until the first read has made the cubit, so it must outlive the call.
    static const ItemAlternativesState initial = ItemAlternativesState::initial(false);
    return m_cubit ? m_cubit->state() : initial;
}

QCoro::Task<> ItemReplacementDialog::read(RelatedItemType type)
{
    // The dialog may be deleted while the repository is awaited; the guard is checked before any
    // member is touched again.
    const QPointer<ItemReplacementDialog> self(this);
    if (!m_cubit) {
        POSItemRepository repository = co_await m_database.getPOSItemRepository();
        if (!self) {
            co_return;
        }
        m_cubit = std::make_unique<ItemAlternativesCubit>(std::move(repository), m_priceList, m_item);
        connect(m_cubit.get(), &ItemAlternativesCubit::stateChanged, this, [this] {
            // The rows change before the signal, so a view that reacts to `loaded` already finds
            // the matching items.
            replaceRows(m_cubit->state().items);
            Q_EMIT stateChanged();
        });
    }
    co_await m_cubit->getAlternativeOrEquivalent(type);
}

QCoro::Task<> ItemReplacementDialog::start()
{
    co_await read(RelatedItemType::Alternative);
}

void ItemReplacementDialog::load()
{
    runDetached(start());
}

void ItemReplacementDialog::select(RelatedItemType type)
{
    // Set and reported before the read, so the tab switches at once instead of waiting for the
    // cubit's first state change.
    m_type = type;
    Q_EMIT stateChanged();
    runDetached(read(type));
}

void ItemReplacementDialog::selectAlternatives()
{
    select(RelatedItemType::Alternative);
}

void ItemReplacementDialog::selectEquivalents()
{
    select(RelatedItemType::Equivalent);
}

std::optional<POSItem> ItemReplacementDialog::itemAt(int row) const
{
    // Gives a copy, not a reference: a caller can keep it across a `co_await` even if a tab change
    // replaces the rows meanwhile.
    return row >= 0 && row < rows().size() ? std::optional(rows().at(row)) : std::nullopt;
}

void ItemReplacementDialog::showInfo(int row)
{
    const auto item = itemAt(row);
    if (!item || !m_actions.info) {
        return;
    }
    // `close()` only schedules the deletion, so `m_actions` is still there for the next line when
    // a view closes the dialog in answer to this signal.
    Q_EMIT closeRequested();
    m_actions.info(SearchItemResult{*item, std::nullopt});
}

void ItemReplacementDialog::showStock(int row)
{
    if (const auto item = itemAt(row); item && m_actions.stock) {
        m_actions.stock(*item);
    }
}

// The task arrives already made, and QCoro tasks start eagerly: a coroutine action has run up to
// its first suspension before the early close request goes out.
QCoro::Task<> ItemReplacementDialog::runThenClose(QCoro::Task<> action, bool waitForCart)
{
    // With an early close the dialog can be gone when the action ends, hence the check after the
    // await.
    const QPointer<ItemReplacementDialog> self(this);
    if (!waitForCart) {
        Q_EMIT closeRequested();
    }
    co_await std::move(action);
    // A refused add or replacement closes the dialog all the same: the cart said why.
    if (self && waitForCart) {
        Q_EMIT closeRequested();
    }
}

QCoro::Task<> ItemReplacementDialog::addRow(int row, bool waitForCart)
{
    const auto item = itemAt(row);
    // With a quantity of 0 or less, or a row out of range, nothing is added and the dialog stays
    // open.
    if (!item || item->quantity <= 0 || !m_actions.add) {
        co_return;
    }
    SearchItemResult result{*item, std::nullopt};
    // Made apart from the await: g++ 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<> adding = m_actions.add(std::move(result));
    QCoro::Task<> closing = runThenClose(std::move(adding), waitForCart);
    co_await std::move(closing);
}

QCoro::Task<> ItemReplacementDialog::replaceRow(int row, bool waitForCart)
{
    const auto item = itemAt(row);
    // Unlike `addRow`, no stock check here: an item with quantity 0 still reaches the replace
    // callback, but without a cart line nothing happens.
    if (!item || !m_line || !m_actions.replace) {
        co_return;
    }
    QCoro::Task<> replacing = m_actions.replace(m_line, *item);
    QCoro::Task<> closing = runThenClose(std::move(replacing), waitForCart);
    co_await std::move(closing);
}

void ItemReplacementDialog::add(int row, bool waitForCart)
{
    runDetached(addRow(row, waitForCart));
}

void ItemReplacementDialog::replace(int row, bool waitForCart)
{
    runDetached(replaceRow(row, waitForCart));
}

void ItemReplacementDialog::close()
{
    deleteLater();
}

QVariant ItemReplacementDialog::data(const QModelIndex &index, int role) const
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
    case QuantityTextRole:
        return numberText(item->quantity);
    case PriceTextRole:
        // An item without a price list rate shows the translated "na", so a missing price is not
        // taken for a price of zero.
        return item->priceListRate ? numberText(item->price()) + u' ' + m_currency
                                   : AppLocalizations::instance()->translate(u"na"_s);
    case CanAddRole:
        // The same limit as in `addRow`; change both together, or the view offers an add that does
        // nothing.
        return item->quantity > 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemReplacementDialog::roleNames() const
{
    return {{ItemIdRole, "itemId"}, {TitleRole, "title"}, {QuantityTextRole, "quantityText"},
            {PriceTextRole, "priceText"}, {CanAddRole, "canAdd"}};
}
