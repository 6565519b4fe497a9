/*
 * Joins a material-request cart to the item list, the cart rows and the line editor of a screen.
 * The constructor builds the catalogue from the cart's services and the session's profile, then
 * subscribes to the selected cart line. From then on a change of selection reaches
 * followSelection(), which replaces the editor, and a saved line goes back through
 * takeEditedLine() to the cart service.
 */
#include "material_request_lines.h"

#include "pos_v3/material_request/cubit/material_request_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"

namespace
{
// Taking the line by value keeps it alive in the coroutine's frame; the service is a plain pointer
// and must outlive the task.
QCoro::Task<> takeEditedLine(CartService *service, CartLinePtr line)
{
    service->lineEdited(line);
    co_return;
}
} // namespace

MaterialRequestLines::MaterialRequestLines(std::shared_ptr<POSSession> session, const UserSessionData &user,
                                           MaterialRequestCart &cart, ItemListMode mode, AddItem addItem,
                                           QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_user(user)
    , m_cart(cart)
{
    // The session parameter has been moved from by now, so the body has to read m_session.
    const POSProfileData &profile = m_session->profileData();
    POSSession *current = m_session.get();
    // The callbacks below capture this pointer and the session's, and neither keeps its object
    // alive; both objects must outlive the use of the catalogue.
    ItemService *items = &m_cart.itemService();
    ItemListController::Config config{
        .transactionType = TransactionType::Sales,
        .currency = profile.currency,
        .priceList = profile.priceList,
        .posProfileId = profile.posProfileId,
        .user = m_user,
        .itemListMode = mode,
        .isOnline = [current] { return current->currentTransaction().isOnline(); },
        .onAddToCart = addItem,
        .onItemTap = [items](SearchItemResult result) { items->selectedItem.setValue(std::move(result)); },
        .onVariantSelected = addItem,
    };
    ItemListController::Sources sources{m_session->dbController(), m_cart.itemService(), m_cart.itemPages(),
                                        m_searchText, m_cart.filterFields, m_autoAdd};
    m_catalogue = std::make_unique<ItemListController>(std::move(config), sources);
    connect(&m_cart.cartService().selectedCartLine, &ObservableBase::changed, this, &MaterialRequestLines::followSelection);
    followCart(&m_cart.cart());
}

MaterialRequestLines::~MaterialRequestLines() = default;

void MaterialRequestLines::followCart(POSCart *cart)
{
    m_rows.setCart(cart);
}

CartLineEditorSettings MaterialRequestLines::editorSettings(const CartLinePtr &line) const
{
    const POSProfileData &profile = m_session->profileData();
    CartService *service = &m_cart.cartService();
    // Adds up the stock quantities of the other lines with the same item id. With lines of 2, 3
    // and 5 for one item, opening the line of 3 gives 7. Lines are told apart by pointer, since
    // they share the id.
    double otherLines = 0;
    for (const CartLinePtr &other : m_cart.lines()) {
        if (other != line && other->id() == line->id()) {
            otherLines += CartService::stockQuantity(*other);
        }
    }
    return {
        .cartService = service,
        .onSaved = [service](CartLinePtr edited) { return takeEditedLine(service, std::move(edited)); },
        .dbController = &m_session->dbController(),
        .priceList = profile.priceList,
        .selectedLine = &service->selectedCartLine,
        .otherLinesStockQuantity = otherLines,
        .transactionType = TransactionType::MaterialRequest,
        .user = &m_user,
        .allowDiscountEdit = profile.allowUserToEditDiscount,
        .maxItemDiscountPercent = profile.maximumItemDiscountPercentage,
        .isOnline = m_session->currentTransaction().isOnline(),
    };
}

void MaterialRequestLines::followSelection()
{
    const CartLinePtr &selected = m_cart.cartService().selectedCartLine.value();
    // A repeated signal for the same line keeps the open editor, with whatever was entered in it.
    if (m_editor && m_editor->line() == selected) {
        return;
    }
    if (m_editor) {
        // The editor may be the one clearing the selection, from inside its own save.
        m_editor->deleteLater();
        // The old editor lives on until control returns to the event loop, so the pointer is
        // cleared now and a further call cannot compare against it.
        m_editor = nullptr;
    }
    if (selected) {
        m_editor = new CartLineDetailsController(selected, editorSettings(selected), this);
    }
    // Emitted after the swap, so a listener that reads the editor gets the new one, or null once
    // the selection is cleared.
    Q_EMIT editorChanged();
}
