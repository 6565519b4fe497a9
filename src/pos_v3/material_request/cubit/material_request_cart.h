#pragma once

#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/cart_line.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/transactions/paging_controller.h"

#include <QList>
#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

class POSCart;
class POSSession;

/**
 * @class MaterialRequestCart
 * The cart of the session's current transaction as a material-request screen borrows it, with the
 * services that edit it and the local catalogue that items are taken from (20 items a page; one page
 * of 6 in the limited list). The user must outlive it: the cart service checks the user's rights.
 */
class MaterialRequestCart
{
public:
    MaterialRequestCart(POSSession &session, TransactionType itemTransactionType, const UserSessionData &user,
                        CartServiceDialogs &dialogs, ItemListMode mode);

    [[nodiscard]] POSCart &cart() const;
    [[nodiscard]] const QList<CartLinePtr> &lines() const;
    /// The line at that row; null outside the cart.
    [[nodiscard]] CartLinePtr lineAt(int row) const;
    /// The catalogue item at that row of the pages read; none outside them.
    [[nodiscard]] std::optional<SearchItemResult> catalogueItem(int row) const;
    /// The line whose editor is open; null while none.
    [[nodiscard]] CartLine *selectedLine() const { return m_cartService.selectedCartLine.value().get(); }
    /// Removes every line.
    void clear();

    [[nodiscard]] ItemService &itemService() { return m_itemService; }
    [[nodiscard]] CartService &cartService() { return m_cartService; }
    [[nodiscard]] PagingController<SearchItemResult> &itemPages() { return m_itemPages; }

    /// The catalogue list's filter choices.
    Observable<QMap<QString, QString>> filterFields;

private:
    QCoro::Task<QList<SearchItemResult>> fetchItemPage(int offset);

    POSSession &m_session;
    ItemListMode m_mode;
    ItemService m_itemService;
    CartService m_cartService;
    PagingController<SearchItemResult> m_itemPages;
};
