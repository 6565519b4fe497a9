/*
 * Turns row taps, buttons and keys of a cart into calls on the cart service, and opens the dialogs
 * and the editor that belong to a line. The lines model follows the cart of the current
 * transaction, and the collapsed model draws on the lines model. A row number is resolved to a
 * shared line first, and the work then holds that line, so rows may move while a coroutine is
 * waiting. The service's selectedCartLine carries the selection: row actions write it, and
 * followSelection answers by making or dropping the editor. Dialogs are made here, handed to the
 * screen by a signal and only then loaded.
 */
#include "cart_controller.h"

#include "pos_v3/components/catalogue/offer_card.h"

#include "app/core/app_dialogs.h"
#include "app/core/coroutines.h"
#include "app/core/event_bus.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/transactions/pos_events.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace
{
// Gives lineEdited the awaitable form that the editor's onSaved callback needs. It never suspends
// on other work, so the service has taken the line by the time the awaiting save goes on.
QCoro::Task<> takeEditedLine(CartService *service, CartLinePtr line)
{
    service->lineEdited(line);
    co_return;
}

/// What a line of another document in the transaction calls that document's line.
QString documentLineKey(TransactionType type, const SalesTransactionViewModel &transaction)
{
    if (type == TransactionType::Returns) {
        return QStringLiteral(QT_TR_NOOP("returned_line_id"));
    }
    // A transaction that holds a quotation names the quotation's lines even when its type is not
    // Quotation, so this test has to come before the order fallback.
    if (type == TransactionType::Quotation || transaction.holdsQuotation) {
        return QStringLiteral(QT_TR_NOOP("quotation_line_id"));
    }
    // Every other document a sale takes its lines from is an order: the cashier's, a prepaid one, one
    // held for approval.
    return QStringLiteral(QT_TR_NOOP("order_line_id"));
}
} // namespace

const std::vector<std::pair<KeyboardShortcut, CartRowAction>> &cartRowShortcuts()
{
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // reference and iterators into it.
    static const std::vector<std::pair<KeyboardShortcut, CartRowAction>> table{
        {{.key = Qt::Key_T, .alt = true}, CartRowAction::Select},
        {{.key = Qt::Key_Plus}, CartRowAction::Increase},
        {{.key = Qt::Key_Plus, .keypad = true}, CartRowAction::Increase},
        {{.key = Qt::Key_Minus}, CartRowAction::Decrease},
        {{.key = Qt::Key_Minus, .keypad = true}, CartRowAction::Decrease},
        {{.key = Qt::Key_Delete}, CartRowAction::Remove},
        {{.key = Qt::Key_Delete, .keypad = true}, CartRowAction::Remove},
    };
    return table;
}

// Wires the models before the signals, then calls followSelection once by hand, because a line
// selected before this controller existed sends no change signal for it.
CartController::CartController(SalesTransactionController &sales, QObject *parent)
    : QObject(parent)
    , m_sales(sales)
    , m_lines(new CartLinesModel(this))
    , m_shownLines(new CollapsedCartLinesModel(this))
{
    m_shownLines->setSourceModel(m_lines);
    m_lines->setCart(&sales.currentTransaction().cart);
    bool shownBefore = showToggle();
    // The mutable lambda keeps its own shownBefore from call to call, so the signal goes out only
    // when the count crosses the limit. With five collapsed rows, going from 5 to 6 lines emits
    // it, and going from 6 to 7 does not.
    connect(m_lines, &CartLinesModel::countChanged, this, [this, shownBefore]() mutable {
        // The collapsed list's rows are the first ones, so they change with every row added or removed.
        m_shownLines->invalidate();
        if (shownBefore != showToggle()) {
            shownBefore = showToggle();
            Q_EMIT showToggleChanged();
        }
    });
    // A replaced transaction (cleared, resumed, switched online) brings its own cart.
    connect(&sales, &StateControllerBase::stateChanged, this, &CartController::followCart);
    connect(&sales.cartService().selectedCartLine, &ObservableBase::changed, this, &CartController::followSelection);
    followSelection();
}

// Runs on every state change of the sales controller, not just on a replaced transaction, and
// hands the model the address of whichever cart is current. The model works on a pointer into the
// transaction, so it must be given the new one whenever the transaction is exchanged.
void CartController::followCart()
{
    m_lines->setCart(&m_sales.currentTransaction().cart);
}

QString CartController::toggleTextKey() const
{
    return m_expanded ? QStringLiteral("collapse") : QStringLiteral("expand");
}

// The model is switched before the signal, so whatever reacts to expandedChanged already finds the
// new set of rows.
void CartController::toggleExpanded()
{
    m_expanded = !m_expanded;
    m_shownLines->setExpanded(m_expanded);
    Q_EMIT expandedChanged();
}

void CartController::setReadOnly(bool readOnly)
{
    if (readOnly != m_readOnly) {
        m_readOnly = readOnly;
        Q_EMIT readOnlyChanged();
    }
}

bool CartController::lineActionsEnabled() const
{
    return !m_readOnly && !m_sales.isCashier();
}

bool CartController::isSale() const
{
    return m_sales.transactionType() == TransactionType::Sales;
}

// The common gate of the row actions: it yields the line only if the row has one, the cart may be
// changed and the line did not come from an offer. Callers must test the result for null. Looking
// at offers bypasses this gate on purpose, since it changes nothing.
CartLinePtr CartController::actionableLine(int row) const
{
    CartLinePtr line = m_lines->lineAt(row);
    if (!line || !lineActionsEnabled() || line->values().isOfferLine) {
        return nullptr;
    }
    return line;
}

void CartController::showOffersPerLine(int row)
{
    const CartLinePtr line = m_lines->lineAt(row);
    if (!line || line->values().offers.isEmpty()) {
        return;
    }
    // The offers are flattened into plain maps, so the receiver of the signal needs neither the
    // line nor the Offer type.
    QVariantList offers;
    for (const Offer &offer : line->values().offers) {
        offers.append(QVariantMap{{u"name"_s, offer.name}, {u"fields"_s, OfferCard::fieldRows(offer, std::nullopt)}});
    }
    Q_EMIT lineOffersRequested(offers);
}

void CartController::openReplacement(int row)
{
    if (const CartLinePtr line = actionableLine(row); line && isSale()) {
        showReplacement(line);
    }
}

// The editor's line has already passed the offer-line test when the editor was made, so just the
// transaction type is checked here.
void CartController::openEditorReplacement()
{
    if (m_editor && isSale()) {
        // The chosen item takes the line's place, so its editor goes first.
        const CartLinePtr line = m_editor->line();
        // Clearing the selection makes followSelection drop m_editor at once. The line therefore
        // has to be copied out of the editor before this call, and the local shared pointer is
        // what the dialog gets.
        m_sales.cartService().selectedCartLine.setValue(nullptr);
        showReplacement(line);
    }
}

// Bundles what the dialog may do as callbacks, so the dialog itself needs no sales controller. The
// callbacks capture the sales controller by pointer, which relies on it outliving this object.
void CartController::showReplacement(const CartLinePtr &line)
{
    SalesTransactionController *sales = &m_sales;
    ItemReplacementDialog::Actions actions{
        .add = [sales](SearchItemResult result) { return sales->addItemToCart(std::move(result)); },
        // The chosen item's details take the side pane from the line.
        .info = [sales](SearchItemResult result) {
            // The selection is cleared before the item is set, so the line's editor is gone when
            // the item's details appear.
            sales->cartService().selectedCartLine.setValue(nullptr);
            sales->itemService().selectedItem.setValue(std::move(result));
        },
        .replace = [sales](CartLinePtr replaced, POSItem item) {
            return sales->cartService().replaceCartLine(std::move(replaced), std::move(item));
        },
        .stock = [this](const POSItem &item) {
            auto *table = new ItemStockTable(item.toTitledItem(), m_sales.userSession(),
                                             m_sales.profileData().posProfileId, this);
            Q_EMIT stockRequested(table);
            table->load();
        },
    };
    auto *dialog = new ItemReplacementDialog(m_sales.dbController(), m_sales.profileData().priceList,
                                             m_sales.profileData().currency.title, line->item(), line,
                                             std::move(actions), this);
    // The screen receives the dialog before loading starts, so it can be connected when the first
    // results arrive.
    Q_EMIT replacementRequested(dialog);
    dialog->load();
}

void CartController::openPickingLocations(int row)
{
    if (const CartLinePtr line = actionableLine(row)) {
        showPickingLocations(line);
    }
}

void CartController::openEditorPickingLocations()
{
    if (m_editor) {
        showPickingLocations(m_editor->line());
    }
}

// Opens the list for any line it is given, without the checks of actionableLine; callers that
// start from a row make those first. The callback holds the line by shared pointer, so a choice
// still has a valid line even if the cart has dropped it meanwhile.
void CartController::showPickingLocations(const CartLinePtr &line)
{
    const POSProfileData &profile = m_sales.profileData();
    // Read once when the list opens and captured by value, so a later profile change does not
    // affect a list already shown.
    const bool manualPicking = !profile.disableManualPicking;
    const UserSessionData &user = m_sales.userSession();
    auto *list = new PickingLocationSelection(
        line, POSClient(user.site, user.token), profile.posProfileId,
        [line, manualPicking](const LocationsOut &location) {
            if (manualPicking) {
                line->updatePickingLocation({location.id, location.title});
                // The sale must be validated again, so that the pick slip names the chosen location.
                eventBus().fire(TransactionChangedEvent{});
            }
        },
        this, PickingLocationSelection::Source::ItemLocations);
    Q_EMIT pickingLocationsRequested(list);
    list->load();
}

void CartController::select(int row)
{
    if (const CartLinePtr line = actionableLine(row)) {
        m_sales.cartService().selectedCartLine.setValue(line);
    }
}

// The pop-up needs an AppDialogs instance; without one the tap does nothing.
void CartController::selectInPortrait(int row)
{
    if (!m_sales.offlineWhileForcedOnline()) {
        select(row);
    } else if (AppDialogs *dialogs = AppDialogs::instance()) {
        dialogs->showNoInternetConnectionPopup();
    }
}

// The line is taken by value, so the coroutine's frame keeps it alive while the service works. The
// controller may be destroyed during the wait, hence the guarded pointer that is tested before the
// signal is emitted.
QCoro::Task<> CartController::increaseLine(CartLinePtr line, bool showMessage)
{
    const QPointer<CartController> self(this);
    const auto message = co_await m_sales.cartService().increaseLineQuantity(line);
    if (self && message && showMessage) {
        Q_EMIT toastRequested(*message);
    }
}

QCoro::Task<> CartController::decreaseLine(CartLinePtr line, bool showMessage)
{
    const QPointer<CartController> self(this);
    const auto message = co_await m_sales.cartService().decreaseLineQuantity(line);
    if (self && message && showMessage) {
        Q_EMIT toastRequested(*message);
    }
}

// A serial-tracked line is left alone here, before the service is asked, so no message appears for
// it.
void CartController::increase(int row)
{
    const CartLinePtr line = actionableLine(row);
    if (line && !line->item().isSerialRequired) {
        runDetached(increaseLine(line, true));
    }
}

void CartController::decrease(int row)
{
    const CartLinePtr line = actionableLine(row);
    if (line && !line->item().isSerialRequired) {
        runDetached(decreaseLine(line, true));
    }
}

void CartController::remove(int row)
{
    if (const CartLinePtr line = actionableLine(row)) {
        m_sales.cartService().removeLine(line);
    }
}

// Returns false only when no shortcut matches, so that the key can go on to other handlers. A
// matching key on a row that may not be changed, or on a serial-locked quantity, is still taken
// and simply has no effect.
bool CartController::handleRowKey(int row, int key, int modifiers, bool release, bool autoRepeat)
{
    const RawKeyEvent event{key, Qt::KeyboardModifiers(modifiers), release, autoRepeat};
    const auto &table = cartRowShortcuts();
    const auto entry = std::ranges::find_if(table, [&](const auto &shortcut) { return match(event, shortcut.first); });
    if (entry == table.end()) {
        return false;
    }
    const CartLinePtr line = actionableLine(row);
    if (!line) {
        return true;
    }
    // The lock covers the two quantity keys; selecting and removing work on serial-tracked lines
    // as well.
    const bool locked = line->item().isSerialRequired;
    switch (entry->second) {
    case CartRowAction::Select:
        m_sales.cartService().selectedCartLine.setValue(line);
        break;
    case CartRowAction::Increase:
        if (!locked) {
            runDetached(increaseLine(line, false));
        }
        break;
    case CartRowAction::Decrease:
        if (!locked) {
            runDetached(decreaseLine(line, false));
        }
        break;
    case CartRowAction::Remove:
        m_sales.cartService().removeLine(line);
        break;
    }
    return true;
}

// Collects a snapshot of rights and figures for one line as its editor is made. Later changes to
// the profile or to other lines do not reach an editor that is already open.
CartLineEditorSettings CartController::editorSettings(const CartLinePtr &line) const
{
    const POSProfileData &profile = m_sales.profileData();
    CartService *service = &m_sales.cartService();
    const TransactionType type = m_sales.transactionType();
    double otherLines = 0;
    // Adds up the stock quantity of the cart's other lines with the same id, leaving out the
    // edited line by pointer. If two such lines hold 3 and 4, the editor gets 7 and can test the
    // item's total against its maximum.
    for (const CartLinePtr &other : m_sales.currentTransaction().cart.lines()) {
        if (other != line && other->id() == line->id()) {
            otherLines += CartService::stockQuantity(*other);
        }
    }
    // Stays false for a quotation, as only returns and sales have a profile right for it.
    bool rateEditable = false;
    if (type == TransactionType::Returns) {
        rateEditable = profile.allowItemRateEditOnReturnItem;
    } else if (type == TransactionType::Sales) {
        // A negative price-list rate keeps the rate locked on a sale even when the profile allows
        // editing.
        rateEditable = profile.allowItemRateEditOnSales && line->priceListRate() >= 0;
    }
    return {
        .cartService = service,
        .onSaved = [service](CartLinePtr edited) { return takeEditedLine(service, std::move(edited)); },
        .dbController = &m_sales.dbController(),
        .priceList = profile.priceList,
        .selectedLine = &service->selectedCartLine,
        .otherLinesStockQuantity = otherLines,
        .transactionType = type,
        .user = &m_sales.userSession(),
        .allowRateEdit = rateEditable,
        .allowDiscountEdit = profile.allowUserToEditDiscount && m_sales.allowDiscount(),
        .maxItemDiscountPercent = profile.maximumItemDiscountPercentage,
        .usedInQuotation = type == TransactionType::Quotation,
        .isOnline = m_sales.currentTransaction().isOnline(),
        .documentLineKey = documentLineKey(type, m_sales.currentTransaction()),
    };
}

// Keeps the editor in step with the selection. Selecting the line already being edited returns
// early, so what has been typed is not thrown away.
void CartController::followSelection()
{
    const CartLinePtr &selected = m_sales.cartService().selectedCartLine.value();
    if (m_editor && m_editor->line() == selected) {
        return;
    }
    if (m_editor) {
        // The editor may be the one clearing the selection, from inside its own save.
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    // A selected offer line gets no editor, so a null editor does not prove that nothing is
    // selected. The signal below goes out in that case too, because the previous editor may just
    // have gone.
    if (selected && !selected->values().isOfferLine) {
        m_editor = new CartLineDetailsController(selected, editorSettings(selected), this);
    }
    Q_EMIT editorChanged();
}
