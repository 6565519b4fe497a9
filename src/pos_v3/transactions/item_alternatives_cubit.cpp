/*
 * Reads the items related to one item from the local store and publishes the progress as a state.
 * load starts getAlternativeOrEquivalent, which emits the loading state, looks up the codes one
 * after the other and ends in a single loaded or error state. emitState is the one place where the
 * state is replaced after construction.
 */
#include "item_alternatives_cubit.h"

#include "app/core/coroutines.h"
#include "item_rows.h"

#include <QMetaEnum>
#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

QVariantList ItemAlternativesState::itemList() const
{
    return itemRows(items);
}

ItemAlternativesCubit::ItemAlternativesCubit(POSItemRepository repository, QString priceList, POSItem item,
                                             QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_priceList(std::move(priceList))
    , m_item(std::move(item))
{
}

void ItemAlternativesCubit::emitState(ItemAlternativesState state)
{
    m_logger.info(u"State: "_s + QString::fromLatin1(QMetaEnum::fromType<ItemAlternativesState::Kind>().valueToKey(
                                       static_cast<int>(state.kind)))
                  + (state.isLoading ? u" (loading)"_s : QString()));
    // The state is logged even when unchanged, but views are not signalled: a second load begun
    // while loading emits no second loading state.
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QCoro::Task<> ItemAlternativesCubit::getAlternativeOrEquivalent(RelatedItemType type)
{
    emitState(ItemAlternativesState::initial(true));
    const QPointer<ItemAlternativesCubit> self(this);
    const QStringList codes = type == RelatedItemType::Alternative ? m_item.alternatives : m_item.equivalents;
    // The repository and price list are copied: the holder may go while the store is read.
    POSItemRepository repository = m_repository;
    const QString priceList = m_priceList;
    QList<POSItem> items;
    std::optional<QString> failure;
    try {
        for (const QString &code : codes) {
            // Made apart from the await: g++ 12 destroys the temporaries of a co_await expression twice.
            auto reading = repository.tryGetById(priceList, code);
            if (std::optional<POSItem> item = co_await std::move(reading)) {
                items.append(*std::move(item));
            }
        }
    } catch (const std::exception &error) {
        // Only the text is kept here, so that the check below comes before any member is touched.
        // Items already read are dropped, as the error state carries none.
        failure = QString::fromUtf8(error.what());
    }
    if (!self) {
        co_return;
    }
    emitState(failure ? ItemAlternativesState::error(*failure) : ItemAlternativesState::loaded(std::move(items)));
}

void ItemAlternativesCubit::load(RelatedItemType type)
{
    runDetached(getAlternativeOrEquivalent(type));
}
