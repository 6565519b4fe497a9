/*
 * Gives a material-request screen the session's current cart and a paged item catalogue. Cart
 * reads go through cart(), which asks the session on each call, so a change of the current
 * transaction is followed without any update here. Catalogue reads take another path: the paging
 * controller calls fetchItemPage() with an offset, and the item service loads that page with the
 * session's profile.
 */
#include "material_request_cart.h"

#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"

namespace
{
constexpr int ItemPageSize = 20;
constexpr int LimitedItemPageSize = 6;

int pageSize(ItemListMode mode)
{
    return mode == ItemListMode::limited ? LimitedItemPageSize : ItemPageSize;
}
} // namespace

// The page loader captures this, so the object must stay at its address for as long as a page can
// be requested.
MaterialRequestCart::MaterialRequestCart(POSSession &session, TransactionType itemTransactionType,
                                         const UserSessionData &user, CartServiceDialogs &dialogs, ItemListMode mode)
    : m_session(session)
    , m_mode(mode)
    , m_itemService(session, itemTransactionType, user)
    , m_cartService(session, TransactionType::MaterialRequest, dialogs, user)
    , m_itemPages(pageSize(mode), [this](int offset) { return fetchItemPage(offset); }, std::function<void()>{})
{
}

POSCart &MaterialRequestCart::cart() const
{
    return m_session.currentTransaction().cart;
}

const QList<CartLinePtr> &MaterialRequestCart::lines() const
{
    return cart().lines();
}

CartLinePtr MaterialRequestCart::lineAt(int row) const
{
    return row >= 0 && row < lines().size() ? lines().at(row) : nullptr;
}

std::optional<SearchItemResult> MaterialRequestCart::catalogueItem(int row) const
{
    const QList<SearchItemResult> &items = m_itemPages.items();
    return row >= 0 && row < items.size() ? std::optional(items.at(row)) : std::nullopt;
}

void MaterialRequestCart::clear()
{
    cart().replaceLines({});
}

QCoro::Task<QList<SearchItemResult>> MaterialRequestCart::fetchItemPage(int offset)
{
    // The limited list is one page; it offers the full list apart.
    if (m_mode == ItemListMode::limited && offset > 0) {
        // In limited mode offset 0 asks for 6 items; a further request at offset 6 ends here with
        // an empty list and does not reach the service.
        co_return QList<SearchItemResult>{};
    }
    auto page = m_itemService.loadItemPage(offset, pageSize(m_mode), m_session.profileData());
    co_return co_await std::move(page);
}
