/*
 * Stands between the sales screen's view and one sales transaction controller. setController
 * builds the helper objects and connects their signals, which run together in changed and
 * actionsChanged; the view then reads its conditions and texts again from the current transaction.
 * Commands test the same conditions as their buttons and start the controller's coroutines
 * detached, with guarded pointers tested after each wait that may outlast the screen. Keys enter
 * through an event filter on the window: they are held while the screen cannot take them, refused
 * as a scan, sent to the search field, or matched against the shortcut table and carried out by
 * run().
 */
#include "sales_screen_controller.h"

#include "pos/decimal_text.h"

#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/event_bus.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/transactions/pos_events.h"
#include "pos_v3/transactions/sales_transaction_controller.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "pos_v3/transactions/sales_transaction_states.h"

#include <QSet>

#include <algorithm>
#include <ranges>

using namespace Qt::StringLiterals;

// Built on first use and shared by key handling and help. handleKey takes the first entry that
// matches, and the help lists its rows in this order. An action may have more than one key: Ctrl+N
// and Alt+M both create a customer.
const std::vector<std::pair<KeyboardShortcut, SalesShortcutAction>> &salesShortcuts()
{
    using A = SalesShortcutAction;
    static const std::vector<std::pair<KeyboardShortcut, SalesShortcutAction>> table{
        {{.key = Qt::Key_S, .alt = true}, A::SelectCustomer},
        {{.key = Qt::Key_I, .alt = true}, A::CustomerDetails},
        {{.key = Qt::Key_N, .control = true}, A::CreateCustomer},
        {{.key = Qt::Key_N, .alt = true}, A::NewTransaction},
        {{.key = Qt::Key_V, .alt = true}, A::Validate},
        {{.key = Qt::Key_C, .alt = true}, A::Checkout},
        {{.key = Qt::Key_R, .control = true}, A::ReloadMasterData},
        {{.key = Qt::Key_Left, .control = true}, A::FocusLeft},
        {{.key = Qt::Key_Right, .control = true}, A::FocusRight},
        {{.key = Qt::Key_P, .alt = true}, A::Print},
        {{.key = Qt::Key_C, .shift = true, .alt = true}, A::CreateTransaction},
        {{.key = Qt::Key_D, .alt = true}, A::Discount},
        {{.key = Qt::Key_Escape, .control = true}, A::CancelOperation},
        {{.key = Qt::Key_L, .shift = true, .alt = true}, A::LogHistory},
        {{.key = Qt::Key_Slash, .alt = true}, A::ShortcutHelp},
        {{.key = Qt::Key_Backspace, .alt = true}, A::Back},
        {{.key = Qt::Key_M, .alt = true}, A::CreateCustomer},
        {{.key = Qt::Key_Up, .control = true}, A::ScrollBack},
        {{.key = Qt::Key_Down, .control = true}, A::ScrollForward},
        {{.key = Qt::Key_V, .control = true}, A::ToggleListView},
        {{.key = Qt::Key_F, .alt = true}, A::FocusSearch},
        {{.key = Qt::Key_H, .control = true}, A::HeldTransactions},
        {{.key = Qt::Key_S, .control = true}, A::Hold},
    };
    return table;
}

namespace
{
// Leaves the class through scrollRequested, as -50 for back and 50 for forward.
constexpr int ScrollStep = 50;

// Each action needs a case here: the help asks for the text of every table entry, and passing
// Q_UNREACHABLE is undefined behaviour. There is no default, so the compiler can warn about an
// action that was left out.
QString helpKey(SalesShortcutAction action)
{
    using A = SalesShortcutAction;
    switch (action) {
    case A::SelectCustomer:
        return u"select_customer"_s;
    case A::CustomerDetails:
        return u"show_customer_info"_s;
    case A::CreateCustomer:
        return u"create_new_customer"_s;
    case A::NewTransaction:
        return u"create_new_transaction"_s;
    case A::Validate:
        return u"validate"_s;
    case A::Checkout:
        return u"pos_checkout_landscape"_s;
    case A::ReloadMasterData:
        return u"reload_master_data"_s;
    case A::FocusLeft:
    case A::FocusRight:
        return u"toggle_between_item_list_and_cart"_s;
    case A::Print:
        return u"printer"_s;
    case A::CreateTransaction:
        return u"submit"_s;
    case A::Discount:
        return u"add_discount"_s;
    case A::CancelOperation:
        return u"cancel_current_operation"_s;
    case A::LogHistory:
        return u"open_log_history"_s;
    case A::ShortcutHelp:
        return u"open_quick_help"_s;
    case A::Back:
        return u"back_to_previous_screen"_s;
    case A::ScrollBack:
    case A::ScrollForward:
        return u"scroll_item_list"_s;
    case A::ToggleListView:
        return u"change_view"_s;
    case A::FocusSearch:
        return u"request_search_focus"_s;
    case A::HeldTransactions:
        return u"all_held_transactions"_s;
    case A::Hold:
        return u"hold_invoice"_s;
    }
    Q_UNREACHABLE();
}

QString helpKey(CartRowAction action)
{
    switch (action) {
    case CartRowAction::Select:
        return u"select_item"_s;
    case CartRowAction::Increase:
    case CartRowAction::Decrease:
        return u"increase_decrease_item_quantity"_s;
    case CartRowAction::Remove:
        return u"delete_selected_item"_s;
    }
    Q_UNREACHABLE();
}

// Tells whether a text field keeps the key of this action. Ctrl+Left in a notes field gives true
// and moves by a word there; in the scan field it gives false and reaches the screen.
bool editsText(SalesShortcutAction action, bool inScanField)
{
    using A = SalesShortcutAction;
    // A scanned code is one word: the scan field has no use for word moves, the cashier has for the cart.
    if (inScanField && (action == A::FocusLeft || action == A::FocusRight)) {
        return false;
    }
    return action == A::FocusLeft || action == A::FocusRight || action == A::ScrollBack || action == A::ScrollForward
        || action == A::ToggleListView || action == A::Back;
}

bool isEnterKey(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Shift does not count, because capitals and many symbols are typed with it.
bool chorded(const QKeyEvent &key)
{
    return (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

/// A character a scanner's code may hold: printable text typed without Ctrl, Alt or Meta.
bool isCodeCharacter(const QKeyEvent &key)
{
    // Enter's text is a control character and not printable, so it is no code character; callers
    // that care for Enter test it separately.
    return !chorded(key) && !key.text().isEmpty() && key.text().front().isPrint();
}

/// One of a cart row's own keys ("+", "−", Delete), pressed alone.
bool isRowKey(const QKeyEvent &key)
{
    // Release and repeat are both given as false, so a key's release or its repeats are recognised
    // like the first press. The filter below leaves out the row shortcuts that need Alt or Ctrl.
    const RawKeyEvent pressed{key.key(), key.modifiers(), false, false};
    return std::ranges::any_of(cartRowShortcuts(), [&pressed](const auto &entry) {
        return !entry.first.alt && !entry.first.control && match(pressed, entry.first);
    });
}

bool movesKeys(SalesShortcutAction action)
{
    using A = SalesShortcutAction;
    return action == A::FocusLeft || action == A::FocusRight || action == A::FocusSearch;
}

/// A text field has the keys.
bool isTextField(const QQuickItem *focus)
{
    // Found by a property that Qt Quick's text inputs and text areas have, so their derived types
    // are covered without a list of classes. No focus gives false.
    return focus && focus->metaObject()->indexOfProperty("cursorPosition") >= 0;
}

QString amountText(double amount, const QString &currency)
{
    return DecimalText::fixed(amount) + u' ' + currency;
}
} // namespace

// The rows come from the tables that the key handling uses, so a new shortcut shows up here once
// helpKey knows its action.
QList<ShortcutHelpRow> salesShortcutHelp()
{
    QList<ShortcutHelpRow> rows;
    for (const auto &[shortcut, action] : salesShortcuts()) {
        rows.append({ShortcutHelp::keyText(shortcut), helpKey(action)});
    }
    for (const auto &[shortcut, action] : cartRowShortcuts()) {
        rows.append({ShortcutHelp::keyText(shortcut), helpKey(action)});
    }
    return rows;
}

SalesScreenController::SalesScreenController(QObject *parent)
    : QObject(parent)
{
    // `busy` follows this signal: keys held while busy are typed once it is over.
    connect(this, &SalesScreenController::actionsChanged, this, &SalesScreenController::typeHeldKeysWhenReady);
}

SalesScreenController::~SalesScreenController()
{
    // Taken off first, so that no key reaches eventFilter while the members below are going.
    if (m_keyWindow) {
        m_keyWindow->removeEventFilter(this);
    }
    // The item list, cart and held sales follow the controller's objects: they go first.
    delete m_heldDialog;
    // The dialog deleted above refers to *m_held, so the cubit is closed only after it. m_held is
    // null if no controller was ever set.
    if (m_held) {
        m_held->close();
    }
    m_held.reset();
    m_offers.reset();
    m_cashierSide.reset();
    m_items.reset();
    m_pricingSummary.reset();
    m_paymentAmount.reset();
    m_paymentMethods.reset();
    m_customerCards.reset();
    m_customers.reset();
    m_cart.reset();
}

QCoro::Task<> SalesScreenController::HeldDialogs::showErrorDialog(QString message)
{
    co_await AppDialogs::instance()->showErrorDialog(std::move(message));
}

QObject *SalesScreenController::controllerObject() const
{
    return m_controller.data();
}

void SalesScreenController::setController(QObject *controller)
{
    // qobject_cast gives null for an object of another type, and the overload below ignores null.
    setController(qobject_cast<SalesTransactionController *>(controller));
}

// Builds the helpers for the controller and wires them together. It works once per screen, because
// the helpers keep referring to the controller they were made with. The objects come first, the
// connections next and followState last, so no handler runs before the members it uses exist.
void SalesScreenController::setController(SalesTransactionController *controller)
{
    if (controller == m_controller || !controller) {
        return;
    }
    Q_ASSERT_X(!m_controller, "SalesScreenController", "the controller is set once");
    m_controller = controller;
    m_cart = std::make_unique<CartController>(*controller);
    m_customers = std::make_unique<CustomerSelectorController>(*controller);
    m_customerCards = std::make_unique<CustomerInformationCards>(*controller);
    m_paymentMethods = PaymentMethodSelector::forSales(*controller, [this] { Q_EMIT focusAmountRequested(); });
    m_paymentAmount = PaymentAmountPanel::forSales(*controller);
    m_pricingSummary = PricingSummary::forSales(*controller, false);
    m_cartSummary = PricingSummary::forSales(*controller, true);
    // Guarded, so a held sale resumed after the controller has gone does nothing.
    QPointer<SalesTransactionController> resumer(controller);
    auto resume = [resumer](POSTransaction transaction) -> QCoro::Task<> {
        if (resumer) {
            co_await resumer->resumeHeldTransaction(std::move(transaction));
        }
    };
    m_held = std::make_unique<HeldTransactionCubit>(controller->notes, resume, controller->transactionManager(),
                                                    controller->session(), controller->transactionType(),
                                                    controller->userSession(), m_heldDialogs);
    m_items = ItemListController::forSales(*controller, m_filterFields, true, true);
    m_offers = std::make_unique<SalesOffers>(*controller);
    // The callbacks look up m_items, m_offers and m_cart when they are called, so they also reach
    // the new item list after useLimitedItemList has replaced the old one.
    m_cashierSide = std::make_unique<SalesCashierSide>(
        *controller, SalesCashierSide::Screen{
                         .readyAndValidated = [this] { return readyToAct() && validated(); },
                         .chooseLocation = [this](const CartLinePtr &line) { m_cart->showPickingLocations(line); },
                         .refreshItems = [this] { m_items->refresh(); },
                         .closeOffersList = [this] { m_offers->closeOffersList(); },
                     });
    // The cashier side refuses the cash customer for a credit-facility sale.
    m_customers->setChooser(
        [side = QPointer<SalesCashierSide>(m_cashierSide.get())](std::optional<POSCustomer> customer) -> QCoro::Task<> {
            // The customer selector may call this after the cashier side has gone; the choice is
            // then ignored.
            if (side) {
                co_await side->cashier().updateCustomer(std::move(customer));
            }
        });
    // changed() runs recheck(), which emits the cashier side's own changed(). That signal is
    // connected to followReadOnly and actionsChanged but not back to this object's changed(), so
    // the two do not call each other in a circle.
    connect(this, &SalesScreenController::changed, m_cashierSide.get(), &SalesCashierSide::recheck);
    connect(this, &SalesScreenController::changed, this, &SalesScreenController::followReadOnly);
    connect(m_cashierSide.get(), &SalesCashierSide::changed, this, &SalesScreenController::followReadOnly);
    connect(this, &SalesScreenController::changed, this, &SalesScreenController::actionsChanged);
    connect(m_cashierSide.get(), &SalesCashierSide::changed, this, &SalesScreenController::actionsChanged);
    connect(m_paymentAmount.get(), &PaymentAmountPanel::changed, this, &SalesScreenController::actionsChanged);
    connect(m_held.get(), &HeldTransactionCubit::stateChanged, this, &SalesScreenController::followReadOnly);
    connect(m_held.get(), &HeldTransactionCubit::stateChanged, this, &SalesScreenController::actionsChanged);
    auto notify = [this] { Q_EMIT changed(); };
    // Both signals mean that the objects being watched were replaced, so they go to followState,
    // which moves the connections, and not to the plain notify.
    connect(controller, &StateControllerBase::stateChanged, this, &SalesScreenController::followState);
    connect(&controller->session(), &POSSession::currentTransactionChanged, this, &SalesScreenController::followState);
    connect(&controller->validated, &ObservableBase::changed, this, notify);
    connect(controller, &SalesTransactionController::focusRequested, this, [this](bool amountField) {
        if (amountField) {
            Q_EMIT focusAmountRequested();
        }
    });
    connect(&controller->cartService().selectedCartLine, &ObservableBase::changed, this, notify);
    // A line chosen in the cart takes the side pane from the offers.
    connect(&controller->cartService().selectedCartLine, &ObservableBase::changed, this, [this] {
        // The signal also comes when the line is deselected; the offers then stay as they are.
        if (m_controller->cartService().selectedCartLine.value()) {
            m_offers->closeOffersList();
        }
    });
    connect(m_offers.get(), &SalesOffers::changed, this, notify);
    // These fields have a signal of their own, so typing a note does not set off the recheck and
    // the read-only update that hang on changed().
    for (const ObservableBase *field :
         std::initializer_list<const ObservableBase *>{&controller->notes, &controller->needsReview, &controller->dueDateText}) {
        connect(field, &ObservableBase::changed, this, &SalesScreenController::notesChanged);
    }
    // Connected before notify, because Qt calls slots in the order of connection: the item details
    // are already replaced when the view reads the side pane again.
    connect(&controller->itemService().selectedItem, &ObservableBase::changed, this, &SalesScreenController::followSelectedItem);
    connect(&controller->itemService().selectedItem, &ObservableBase::changed, this, notify);
    connect(&controller->syncController(), &POSSyncTransactionController::unsyncedCountChanged, this, notify);
    connect(&controller->session().profileDataObservable(), &ObservableBase::changed, this, notify);
    // The screen's shortcuts reach it through the bus; the customer events go to the customer view's slot.
    m_subscriptions.push_back(eventBus().subscribe<DiscountRequestedEvent>([this](const auto &) { openDiscount(); }));
    // run() fires this event for its shortcut, and it comes back here as a signal to the view, so
    // a key and another sender of the event take the same path.
    m_subscriptions.push_back(
        eventBus().subscribe<LogHistoryRequestedEvent>([this](const auto &) { Q_EMIT logHistoryRequested(); }));
    m_subscriptions.push_back(
        eventBus().subscribe<POSSelectCustomerEvent>([this](const auto &) { Q_EMIT selectCustomerRequested(); }));
    m_subscriptions.push_back(
        eventBus().subscribe<POSDetailsCustomerEvent>([this](const auto &) { Q_EMIT customerDetailsRequested(); }));
    m_subscriptions.push_back(
        eventBus().subscribe<POSCreateNewCustomerEvent>([this](const auto &) { Q_EMIT createCustomerRequested(); }));
    // Called by hand once, since no change has been signalled yet. It makes the first
    // per-transaction connections and settles the read-only flags before the view hears of the new
    // controller.
    followState();
    Q_EMIT controllerChanged();
    Q_EMIT itemsChanged();
}

// Moves the connections to the current transaction and its current state. It runs when either is
// replaced, and always ends with changed(), since most conditions of the screen depend on the
// state.
void SalesScreenController::followState()
{
    // Without this, each run would add another set of connections, and after three runs one change
    // of the cart would emit changed() three times. Connections to a replaced state would also go
    // on reporting.
    for (const auto &connection : std::as_const(m_stateConnections)) {
        disconnect(connection);
    }
    m_stateConnections.clear();
    auto notify = [this] { Q_EMIT changed(); };
    auto &transaction = m_controller->currentTransaction();
    const auto &state = transaction.state.value();
    // A change of the state itself runs this method again, because the connections to the busy
    // flag, the validating flag and the error message belong to one state object.
    m_stateConnections << connect(&transaction.state, &ObservableBase::changed, this,
                                  &SalesScreenController::followState)
                       << connect(&transaction.cart, &POSCart::totalsChanged, this, notify)
                       << connect(&transaction.cart, &POSCart::linesChanged, this, notify)
                       << connect(&transaction.selectedCustomer, &ObservableBase::changed, this, notify)
                       << connect(&transaction.hasCheckedOut, &ObservableBase::changed, this, notify);
    // A transaction may have no state yet; there is then nothing more to watch until its state is
    // set.
    if (state) {
        m_stateConnections << connect(state->busy.get(), &ObservableBool::valueChanged, this, notify)
                           << connect(state->validating.get(), &ObservableBool::valueChanged, this, notify)
                           << connect(state->errorMessage.get(), &ObservableBase::changed, this, notify);
    }
    // Only a submitted sale has a print count. The cast gives null for other states and for a
    // missing one.
    if (const auto submitted = std::dynamic_pointer_cast<TransactionSubmittedState>(state)) {
        m_stateConnections << connect(submitted->printCount.get(), &ObservableBase::changed, this, notify);
    }
    Q_EMIT changed();
}

int SalesScreenController::printCount() const
{
    const auto submitted = m_controller ? std::dynamic_pointer_cast<TransactionSubmittedState>(
                                              m_controller->currentTransaction().state.value())
                                        : nullptr;
    return submitted ? submitted->printCount->value() : 0;
}

bool SalesScreenController::readOnlyCart() const
{
    if (!m_controller) {
        return false;
    }
    const auto &held = m_held->state().selectedTransaction;
    // Two sources make the cart read-only: a resumed held sale that was stored with that mark, and
    // the cashier side with its loaded order or approval invoice.
    return (held && held->isReadyOnly) || m_cashierSide->readOnlyCart();
}

void SalesScreenController::setCustomerReadOnly(bool readOnly)
{
    // Keeps the address of the transaction instead of a flag. followReadOnly compares it with the
    // current transaction, so the mark no longer applies once another transaction is current,
    // without anyone clearing it.
    m_customerReadOnlyIn = readOnly && m_controller ? &m_controller->currentTransaction() : nullptr;
    followReadOnly();
}

// Pushes the read-only state to the cart, the controller and the customer buttons. It has to run
// again when anything it reads changes, which is why changed(), the cashier side and the held
// cubit are all connected to it.
void SalesScreenController::followReadOnly()
{
    if (!m_controller) {
        return;
    }
    const bool readOnly = readOnlyCart();
    m_cart->setReadOnly(readOnly);
    m_controller->setCartReadOnly(readOnly);
    const bool customerReadOnly =
        readOnly || (m_customerReadOnlyIn && m_customerReadOnlyIn == &m_controller->currentTransaction());
    const QString state = stateName();
    const bool quotation = m_controller->transactionType() == TransactionType::Quotation;
    // A quotation's customer can be changed in any state, a sale's only while it is loaded or in
    // checkout and the user is no cashier. A loaded sale of a seller gives true, the same sale
    // once submitted gives false, and a read-only cart or customer gives false in both cases.
    const bool editable = !customerReadOnly && (quotation || (!m_controller->isCashier() && (state == u"loaded" || state == u"checkout")));
    m_customers->setSelectEnabled(editable);
    m_customers->setAddEnabled(editable);
    m_customers->setClearEnabled(editable);
    m_customers->setDetailsEnabled(true);
}

// Names the state for the view and for the conditions below, which compare these strings.
// LoadedState is tested last, so a state that is also a LoadedState still gets its more exact
// name. No controller, no state and an unknown state all read "loading".
QString SalesScreenController::stateName() const
{
    if (!m_controller) {
        return QStringLiteral("loading");
    }
    const auto &state = m_controller->currentTransaction().state.value();
    if (std::dynamic_pointer_cast<TransactionSubmittedState>(state)) {
        return QStringLiteral("submitted");
    }
    if (std::dynamic_pointer_cast<TransactionCreatedState>(state)) {
        return QStringLiteral("created");
    }
    if (std::dynamic_pointer_cast<TransactionCheckoutState>(state)) {
        return QStringLiteral("checkout");
    }
    if (std::dynamic_pointer_cast<LoadedState>(state)) {
        return QStringLiteral("loaded");
    }
    return QStringLiteral("loading");
}

// Decides whether the screen takes input; holdKey also uses it to keep keys back. The sale's own
// flags and a running hold count in each state, the cashier side's work and a quotation's load
// only once the sale has left "loading". Without a state the answer is false.
bool SalesScreenController::busy() const
{
    if (!m_controller) {
        return false;
    }
    const auto &state = m_controller->currentTransaction().state.value();
    // While a sale is stored as held its lines are taken already: a line added meanwhile would be cleared.
    const bool holding = m_held && m_held->state().holdTransactionStatus == RequestStatus::loading;
    return state
        && (state->busy->value() || state->validating->value() || holding
            || (stateName() != u"loading" && (m_cashierSide->busy() || m_quotationLoading)));
}

void SalesScreenController::setQuotationLoading(bool loading)
{
    if (loading != m_quotationLoading) {
        m_quotationLoading = loading;
        // actionsChanged also wakes typeHeldKeysWhenReady, so keys held during the load are typed
        // after it ends.
        Q_EMIT actionsChanged();
    }
}

QString SalesScreenController::loadingError() const
{
    // An error is given only while the sale is still loading; once a state such as "loaded" is
    // reached, the text is empty.
    if (!m_controller || stateName() != u"loading") {
        return {};
    }
    const auto &state = m_controller->currentTransaction().state.value();
    return state ? state->errorMessage->value().value_or(QString()) : QString();
}

QString SalesScreenController::titleKey() const
{
    if (m_controller && m_controller->transactionType() == TransactionType::Returns) {
        return QStringLiteral("return_item");
    }
    return m_controller && m_controller->isCashier() ? QStringLiteral("cashier") : QStringLiteral("sales");
}

bool SalesScreenController::online() const
{
    return m_controller && m_controller->currentTransaction().isOnline();
}

bool SalesScreenController::forceOnlineMode() const
{
    return m_controller && m_controller->session().profileData().forceOnlineMode;
}

QString SalesScreenController::onlineToggleText() const
{
    const bool isOnline = online();
    // The first value is the mode now, the second the one the toggle leads to: online gives
    // "online" then "offline".
    return localizedFormat(u"toggle_online_mode_tooltip_format"_s,
                           {localized(isOnline ? u"online"_s : u"offline"_s), localized(isOnline ? u"offline"_s : u"online"_s)});
}

int SalesScreenController::unsyncedCount() const
{
    return m_controller ? m_controller->syncController().unsyncedCount() : 0;
}

QString SalesScreenController::deviceName() const
{
    return m_controller ? m_controller->session().profileData().deviceName.value_or(QString()) : QString();
}

bool SalesScreenController::validated() const
{
    return m_controller && m_controller->validated.value();
}

// Picks the pane by a fixed priority: offers, checkout, line editor, item details, item list. A
// selected item beats open offers, so its details can be seen. A sale in checkout with a cart line
// still selected shows "checkout" and not "editor".
QString SalesScreenController::sidePane() const
{
    if (!m_controller) {
        return QStringLiteral("items");
    }
    if (m_offers->shown() && !m_controller->itemService().selectedItem.value()) {
        return QStringLiteral("offers");
    }
    if (m_controller->currentTransaction().hasCheckedOut.value()) {
        return QStringLiteral("checkout");
    }
    if (m_controller->cartService().selectedCartLine.value()) {
        return QStringLiteral("editor");
    }
    return m_controller->itemService().selectedItem.value() ? QStringLiteral("details") : QStringLiteral("items");
}

// Counts different item ids, but adds up the entered quantities of all lines. Two lines of item A
// with 2 and 1 and one line of item B with 3 give 2 items and 6 pieces.
QString SalesScreenController::itemsPiecesText() const
{
    QSet<QString> items;
    double pieces = 0;
    if (m_controller) {
        for (const auto &line : m_controller->currentTransaction().cart.lines()) {
            items.insert(line->id());
            pieces += line->enteredQuantity();
        }
    }
    return localized(u"items_pieces"_s) + u" : " + QString::number(items.size()) + u" / " + DecimalText::plain(pieces);
}

QString SalesScreenController::offerSummaryText() const
{
    // showHold() serves here as the test for a sale with a controller, which the lines below rely
    // on.
    if (!showHold()) {
        return {};
    }
    if (m_controller->isCashier()) {
        // A cashier sees the count stored with the loaded order, and 0 while none is loaded; other
        // users get the summary of the offers helper.
        const auto &order = m_cashierSide->cashier().state().orderDetails;
        return localizedFormat(u"applied_offers_format"_s, {QString::number(order ? order->appliedOffersCount : 0)});
    }
    return m_offers->summaryText();
}

int SalesScreenController::lineCount() const
{
    return m_controller ? static_cast<int>(m_controller->currentTransaction().cart.lines().size()) : 0;
}

QString SalesScreenController::netTotalText() const
{
    return m_controller ? amountText(m_controller->currentTransaction().cart.netTotal(),
                                     m_controller->session().profileData().currency.title)
                        : QString();
}

QString SalesScreenController::taxText() const
{
    return m_controller ? amountText(m_controller->currentTransaction().cart.totalTaxes(),
                                     m_controller->session().profileData().currency.title)
                        : QString();
}

QString SalesScreenController::discountText() const
{
    return m_controller ? amountText(m_controller->currentTransaction().cart.discountValue(),
                                     m_controller->session().profileData().currency.title)
                        : QString();
}

QString SalesScreenController::currencyId() const
{
    return m_controller ? m_controller->session().profileData().currency.id : QString();
}

QString SalesScreenController::currencyTitle() const
{
    return m_controller ? m_controller->session().profileData().currency.title : QString();
}

QString SalesScreenController::grandTotalText() const
{
    return m_controller ? amountText(m_controller->currentTransaction().cart.grandTotal(),
                                     m_controller->session().profileData().currency.title)
                        : QString();
}

bool SalesScreenController::showDiscount() const
{
    // A loaded order or a read-only cart is priced already: it is never repriced here.
    return m_controller && m_controller->transactionType() == TransactionType::Sales && m_controller->allowDiscount()
        && !readOnlyCart();
}

// A sale with one applied offer gives false even if the profile allows a grand-total discount,
// while a quotation is not stopped by an offer. Both need the profile's permission and a loaded or
// checkout state.
bool SalesScreenController::canDiscount() const
{
    if (!m_controller) {
        return false;
    }
    // A quotation takes a transaction discount whatever the operation mode; a sale where the link stands.
    // An applied offer is priced already: a sale takes no transaction discount on top.
    return (m_controller->transactionType() == TransactionType::Quotation
            || (showDiscount() && m_offers->appliedCount() == 0))
        && m_controller->session().profileData().allowGrandTotalDiscount
        && (stateName() == u"loaded" || stateName() == u"checkout");
}

bool SalesScreenController::showValidate() const
{
    const auto name = stateName();
    return online() && (name == u"loaded" || name == u"checkout" || name == u"submitted");
}

bool SalesScreenController::canValidateNow() const
{
    // showValidate() goes first: without a controller it is false, so the controller is used only
    // when there is one.
    return showValidate() && m_controller->canValidate() && !validating();
}

bool SalesScreenController::validating() const
{
    if (!m_controller) {
        return false;
    }
    const auto &state = m_controller->currentTransaction().state.value();
    return state && state->validating->value();
}

bool SalesScreenController::showCheckout() const
{
    // A credit-facility sale is submitted by its own button only.
    return m_controller && m_controller->canCheckOut() && stateName() == u"loaded" && !m_cashierSide->showCreditFacility();
}

// The common ground of hold, checkout and hand-over: an open sale with lines and a customer, and
// no line open in the editor. It uses m_controller without a test, so callers must have
// established that one is set, as canHold does through holdingAllowed() and canCheckout through
// showCheckout().
bool SalesScreenController::readyToAct() const
{
    const auto &transaction = m_controller->currentTransaction();
    return (stateName() == u"loaded" || stateName() == u"checkout") && !transaction.cart.lines().isEmpty()
        && transaction.selectedCustomer.value().has_value() && !m_controller->cartService().selectedCartLine.value();
}

// Online, a sale must be validated; offline that is not asked. With a customer and a priced line,
// a sale edited since its last validation gives false online and true offline. A cart of free
// items only is refused in both modes. An unpaid prepayment skips the readiness and validation
// tests, but not the ones in the first condition.
bool SalesScreenController::canCheckout() const
{
    if (!showCheckout() || busy() || m_cashierSide->sendToCashier()->loading()) {
        return false;
    }
    // An order whose prepayment is asked for is paid as it stands.
    return (readyToAct() && !m_controller->currentTransaction().cart.allItemsFree() && (validated() || !online()))
        || m_cashierSide->prepaymentUnpaid();
}

QString SalesScreenController::checkoutTextKey() const
{
    return m_cashierSide && m_cashierSide->checkoutCreatesOrder() ? QStringLiteral(QT_TR_NOOP("create_order"))
                                                                  : QStringLiteral(QT_TR_NOOP("pos_checkout_landscape"));
}

bool SalesScreenController::saleEditable() const
{
    const QString state = stateName();
    return state != u"created" && state != u"submitted";
}

bool SalesScreenController::takingPayment() const
{
    return stateName() == u"checkout";
}

bool SalesScreenController::showPay() const
{
    const QString state = stateName();
    return state == u"checkout" || state == u"created";
}

bool SalesScreenController::showPrint() const
{
    return stateName() == u"submitted";
}

bool SalesScreenController::showSaleActions() const
{
    const QString state = stateName();
    return state == u"loaded" || state == u"submitted";
}

bool SalesScreenController::canSendToCashier() const
{
    return stateName() == u"loaded" && m_cashierSide->sendToCashier()->enabled();
}

bool SalesScreenController::canPreviewPickSlip() const
{
    return lineCount() > 0 && !m_cashierSide->orderLoaded();
}

bool SalesScreenController::canChooseSalesPerson() const
{
    const QString state = stateName();
    return !readOnlyCart() && (state == u"loaded" || state == u"checkout");
}

QString SalesScreenController::payTextKey() const
{
    if (stateName() == u"created") {
        return QStringLiteral(QT_TR_NOOP("submit"));
    }
    return m_cashierSide && m_cashierSide->payingAdvance() ? QStringLiteral(QT_TR_NOOP("pay_advance"))
                                                           : QStringLiteral(QT_TR_NOOP("create"));
}

// Covers the three things pay() can do: send a stored sale, pay an advance, or create the sale. A
// running operation rules out all of them, so a second press cannot start another payment.
bool SalesScreenController::canPay() const
{
    if (busy()) {
        return false;
    }
    const QString state = stateName();
    // Sending a stored sale again or paying an advance needs neither a valid amount in the panel
    // nor a fresh validation.
    if (state == u"created" || (state == u"checkout" && m_cashierSide->payingAdvance())) {
        return true;
    }
    return state == u"checkout" && m_paymentAmount->valid() && !awaitingValidation();
}

bool SalesScreenController::awaitingValidation() const
{
    // Online, a sale is created only as the server last priced it: an edit since waits for its answer.
    return online() && !validated();
}

bool SalesScreenController::showEdit() const
{
    return stateName() == u"checkout";
}

QString SalesScreenController::clearTextKey() const
{
    return m_controller && m_controller->isCashier() ? QStringLiteral("clear") : QStringLiteral("new");
}

QString SalesScreenController::notes() const
{
    return m_controller ? m_controller->notes.value() : QString();
}

void SalesScreenController::setNotes(const QString &notes)
{
    if (m_controller) {
        m_controller->notes.setValue(notes);
    }
}

bool SalesScreenController::needsReview() const
{
    return m_controller && m_controller->needsReview.value();
}

void SalesScreenController::setNeedsReview(bool needsReview)
{
    if (m_controller) {
        m_controller->needsReview.setValue(needsReview);
    }
}

QString SalesScreenController::dueDateText() const
{
    return m_controller ? m_controller->dueDateText.value() : QString();
}

bool SalesScreenController::canSelectDueDate() const
{
    // A stored sale keeps its due date.
    const QString state = stateName();
    return m_controller && !m_controller->dueDateReadOnly() && !busy() && (state == u"loaded" || state == u"checkout");
}

void SalesScreenController::selectDueDate()
{
    if (canSelectDueDate()) {
        runDetached(m_controller->selectDueDate());
    }
}

bool SalesScreenController::showHold() const
{
    return m_controller && m_controller->transactionType() == TransactionType::Sales;
}

bool SalesScreenController::showHoldButton() const
{
    return showHold() && showSaleActions();
}

bool SalesScreenController::canHold() const
{
    // holdingAllowed() comes first, since it establishes the controller that readyToAct() uses. A
    // loaded order cannot be held through the button.
    return holdingAllowed() && !busy() && readyToAct() && stateName() == u"loaded" && !m_cashierSide->orderLoaded();
}

bool SalesScreenController::holdingAllowed() const
{
    return showHold() && m_controller->session().profileData().allowOnHoldTransactions;
}

void SalesScreenController::hold()
{
    if (canHold()) {
        runDetached(holdTransaction());
    }
}

// Asks, stores the sale as held, then clears the screen for the next one. Each wait may outlast
// the screen or the controller, so both are tested again before they are used.
QCoro::Task<> SalesScreenController::holdTransaction()
{
    QPointer<SalesScreenController> self(this);
    auto *texts = AppLocalizations::instance();
    if (m_controller->currentTransaction().cart.lines().isEmpty()) {
        co_await AppDialogs::instance()->showErrorDialog(texts->translate(QStringLiteral("no_items_in_cart")));
        co_return;
    }
    auto question = AppDialogs::instance()->showQuestionDialog(
        texts->translate(QStringLiteral("hold")), texts->translate(QStringLiteral("clear_hold_transaction")),
        texts->translate(QStringLiteral("hold")), texts->translate(QStringLiteral("cancel")));
    const bool proceed = co_await std::move(question);
    // The order matters: m_controller is a member and may be read only after self has shown that
    // this object still exists.
    if (!proceed || !self || !m_controller) {
        co_return;
    }
    // Fetched after the question, because the sale may have left its loaded state while the dialog
    // was open.
    const auto loaded = m_controller->currentTransaction().loadedState();
    if (!loaded) {
        co_return;
    }
    const double unpaid = loaded->customerBalance->value().totalUnpaid;
    // A read-only sale comes back read-only when it is resumed.
    auto holding = m_held->holdCurrentTransaction(m_controller->paymentMethods(), unpaid, readOnlyCart());
    const bool held = co_await std::move(holding);
    // The sale is cleared only after it has been stored; if storing fails, the cart stays on the
    // screen.
    if (held && self && m_controller) {
        co_await m_controller->clearCurrentTransactionAndReload(false, std::nullopt, true, false);
    }
}

void SalesScreenController::explainReadOnlyCatalogue()
{
    if (!readOnlyCart()) {
        return;
    }
    // The lambda captures nothing and takes self as a parameter. The closure is a temporary that
    // is gone after the first suspension, and captures would go with it, while parameters live in
    // the coroutine's frame. The other detached lambdas here follow the same rule.
    runDetached([](QPointer<SalesScreenController> self) -> QCoro::Task<> {
        // A QCoro task starts running at once, so self is still alive on this line and needs its
        // test only after a wait. Without a customer two messages follow each other: first that
        // one is missing, then why the cart is read-only.
        if (!self->m_controller->currentTransaction().selectedCustomer.value()) {
            co_await AppDialogs::instance()->showErrorDialog(localized(u"select_customer_first"_s));
        }
        if (self) {
            co_await AppDialogs::instance()->showErrorDialog(localized(self->m_cashierSide->readOnlyReasonKey()));
        }
    }(this));
}

void SalesScreenController::openHeldTransactions()
{
    // A second press of the shortcut while the dialog is open does nothing.
    if (!holdingAllowed() || m_heldDialog) {
        return;
    }
    m_heldDialog = new HeldTransactionsDialog(*m_held, this);
    Q_EMIT heldTransactionsRequested(m_heldDialog);
}

void SalesScreenController::heldTransactionsClosed()
{
    if (m_heldDialog) {
        m_heldDialog->close();
        m_heldDialog->deleteLater();
    }
}

void SalesScreenController::load()
{
    if (m_controller) {
        runDetached(m_controller->load());
    }
}

void SalesScreenController::validate()
{
    if (canValidateNow()) {
        runDetached(m_controller->validate());
    }
}

// Leads to one of two results: a seller who also takes payment and has no order to pay loaded
// hands the sale over as an order, and otherwise the checkout opens. The Checkout shortcut comes
// through here too, so the guard holds for the key as for the button.
void SalesScreenController::checkout()
{
    if (!canCheckout()) {
        return;
    }
    if (m_cashierSide->checkoutCreatesOrder()) {
        m_cashierSide->createOrder();
    } else {
        m_controller->startCheckout();
    }
    m_offers->closeOffersList();
}

// The state decides what the button does: in "checkout" it pays the advance or creates the sale,
// in "created" it submits what is already stored. The advance must be tested before the plain
// checkout, because both have the same state name.
void SalesScreenController::pay()
{
    if (!canPay()) {
        return;
    }
    const QString state = stateName();
    if (state == u"checkout" && m_cashierSide->payingAdvance()) {
        runDetached(m_cashierSide->cashier().payPrepaymentOrder());
    } else if (state == u"checkout") {
        runDetached([](QPointer<SalesScreenController> self) -> QCoro::Task<> {
            co_await self->m_controller->createTransaction();
            // Whatever came of it, the cashier's list of orders ready to pay is read again.
            if (self && self->m_cashierSide->landscapeSide()) {
                // Reached only when the landscape pane exists, that is, when there is a list of
                // orders to read again.
                co_await self->m_cashierSide->cashier().refreshReadyToPayOrders();
            }
        }(this));
    } else if (state == u"created") {
        // A stored sale whose submission failed is sent again, never stored twice.
        runDetached(m_controller->submitTransaction());
    }
}

void SalesScreenController::printAgain()
{
    if (stateName() == u"submitted") {
        runDetached(m_controller->printReceipt(false));
    }
}

void SalesScreenController::closeShift()
{
    // A closed shift leaves the screen: the sale being built is asked for first, as on every other way out.
    runDetached([](QPointer<SalesTransactionController> controller) -> QCoro::Task<> {
        // The controller is guarded here and not the screen, because the event goes out on the bus
        // and needs nothing of this object.
        auto agreed = mayLeave(controller);
        if (co_await std::move(agreed)) {
            eventBus().fire(POSCloseShiftRequestedEvent{});
        }
    }(m_controller));
}

// Goes back from the checkout to the open sale. With neither a line nor an item selected,
// sidePane() can no longer answer "editor" or "details", so the selections from before the
// checkout do not cover the item list.
void SalesScreenController::edit()
{
    if (!showEdit()) {
        return;
    }
    m_controller->cancelCheckout();
    m_controller->cartService().selectedCartLine.setValue(nullptr);
    m_controller->itemService().selectedItem.setValue(std::nullopt);
}

void SalesScreenController::clearAndReload()
{
    if (m_controller && stateName() != u"loading") {
        runDetached([](QPointer<SalesScreenController> self) -> QCoro::Task<> {
            co_await self->m_controller->clearCurrentTransactionAndReload(false);
            // Whatever the answer, no held transaction stays selected for the next sale.
            if (self) {
                // This is the cubit's own reset(), called through the arrow. m_held.reset() with a
                // dot would destroy the cubit, which the dialog and the connections still use.
                self->m_held->reset();
                self->m_offers->closeOffersList();
            }
        }(this));
    }
}

// Three steps in sequence: clear the sale, load again, and for a cashier read the orders ready to
// pay. Each step may outlast the screen, so the pointers are tested before the next one. The load
// runs whatever came of the clearing.
void SalesScreenController::pullToRefresh()
{
    if (!m_controller || stateName() == u"loading") {
        return;
    }
    runDetached([](QPointer<SalesScreenController> self) -> QCoro::Task<> {
        co_await self->m_controller->clearCurrentTransactionAndReload(false);
        if (!self || !self->m_controller) {
            co_return;
        }
        co_await self->m_controller->load();
        if (self && self->m_controller && self->m_controller->isCashier()) {
            co_await self->m_cashierSide->cashier().refreshReadyToPayOrders();
        }
    }(this));
}

void SalesScreenController::useLimitedItemList()
{
    if (!m_controller || m_controller->itemListMode() == ItemListMode::limited) {
        return;
    }
    // The switch replaces the pager the list reads: the views take the new list before the old one goes.
    const std::unique_ptr<ItemListController> previous = std::move(m_items);
    m_controller->useLimitedItemList();
    m_items = ItemListController::forSales(*m_controller, m_filterFields, true, true);
    Q_EMIT itemsChanged();
}

void SalesScreenController::toggleOnlineMode()
{
    // A profile that forces online mode makes the toggle do nothing.
    if (m_controller && !forceOnlineMode()) {
        runDetached(m_controller->toggleOnlineMode());
    }
}

void SalesScreenController::reloadMasterData(bool forceFullReload)
{
    if (m_controller) {
        runDetached(m_controller->reloadMasterData(forceFullReload));
    }
}

void SalesScreenController::openDiscount()
{
    // The button and the event both arrive here, so the permission is tested at this point, and a
    // dialog that is already open is kept.
    if (!canDiscount() || m_discountDialog) {
        return;
    }
    // A transaction discount is priced by the server.
    if (!m_controller->currentTransaction().isOnline()) {
        runDetached(m_controller->onlineOnlyGuard(localized(QStringLiteral("discount_only_available_online"))));
        return;
    }
    m_discountDialog = new POSDiscountDetailsController(*m_controller, this);
    Q_EMIT discountDialogRequested(m_discountDialog);
}

void SalesScreenController::closeItemDetails()
{
    if (m_controller) {
        m_controller->itemService().selectedItem.setValue(std::nullopt);
    }
}

// Replaces the details object for each newly selected item; with none selected it becomes null.
void SalesScreenController::followSelectedItem()
{
    if (m_itemDetails) {
        // deleteLater keeps the old object alive until control is back in the event loop, so views
        // bound to it can switch over on itemDetailsChanged first.
        m_itemDetails->deleteLater();
    }
    const auto &selected = m_controller->itemService().selectedItem.value();
    m_itemDetails = selected ? new ItemDetails(*m_controller, selected->item, [this] { addSelectedItem(); }, this) : nullptr;
    Q_EMIT itemDetailsChanged();
}

bool SalesScreenController::showPickingLocation() const
{
    return m_controller && m_controller->allowPickingLocation();
}

void SalesScreenController::addSelectedItem()
{
    if (!m_controller) {
        return;
    }
    // Works on a copy of the selection and moves that copy into the task, so the selected item
    // itself is not emptied by it.
    if (auto item = m_controller->itemService().selectedItem.value()) {
        runDetached(m_controller->addItemToCart(*std::move(item)));
    }
}

void SalesScreenController::discountDialogClosed()
{
    if (m_discountDialog) {
        m_discountDialog->deleteLater();
    }
}

bool SalesScreenController::isRightToLeft() const
{
    return AppLocalizations::instance() && AppLocalizations::instance()->isSelectedLanguageRTL();
}

// Returns true when the key must go no further. With Alt+V held down, the first press runs the
// validation, and the repeats match as well and are taken without running it again. If nothing in
// the table matches, only a cart row's chord pressed in a text field is taken.
bool SalesScreenController::handleKey(int key, int modifiers, bool release, bool autoRepeat, bool editingText,
                                     bool inScanField)
{
    // The map acts on the press: a release says nothing more, however quick hands let the keys go (and a
    // symbol's key let go after Shift even names another symbol).
    if (!m_controller || release) {
        return false;
    }
    // A held key's repeats are matched as its first press, so that they are taken as well.
    const RawKeyEvent pressed{key, Qt::KeyboardModifiers(modifiers), false, false};
    for (const auto &[shortcut, action] : salesShortcuts()) {
        if (match(pressed, shortcut)) {
            // Text fields keep these keys: their own word moves, paste and deletion must not also move
            // the focus, scroll, switch the catalogue or leave the screen.
            if (editingText && editsText(action, inScanField)) {
                return false;
            }
            if (!autoRepeat) {
                runDetached(run(action));
            }
            return true;
        }
    }
    // A cart row's chord (Alt+T) is no text: in a field it would type its letter.
    return editingText && std::ranges::any_of(cartRowShortcuts(), [&pressed](const auto &entry) {
               return (entry.first.alt || entry.first.control) && match(pressed, entry.first);
           });
}

// Sets the item whose window is watched for keys. The window can change or come later, so
// windowChanged is followed as well.
void SalesScreenController::setKeyScope(QQuickItem *scope)
{
    if (scope == m_keyScope) {
        return;
    }
    // Only the window connection is undone. The visibility handler of an earlier scope stays
    // connected, but its test of scope against m_keyScope keeps it from doing anything.
    disconnect(m_keyScopeWindowConnection);
    m_keyScope = scope;
    if (scope) {
        m_keyScopeWindowConnection = connect(scope, &QQuickItem::windowChanged, this, &SalesScreenController::watchKeyScopeWindow);
        // Kept keys are the shown screen's: with another page over it they would land there much later.
        connect(scope, &QQuickItem::visibleChanged, this, [this, scope] {
            if (scope == m_keyScope && !scope->isVisible()) {
                m_heldKeys.clear();
                m_heldCodeOpen = false;
            }
        });
    }
    // windowChanged reports later moves only, so the window the item has now is picked up by hand.
    watchKeyScopeWindow();
    Q_EMIT keyScopeChanged();
}

void SalesScreenController::watchKeyScopeWindow()
{
    QQuickWindow *window = m_keyScope ? m_keyScope->window() : nullptr;
    // Also covers an item without a window while none is watched: both are null and nothing
    // changes.
    if (window == m_keyWindow) {
        return;
    }
    if (m_keyWindow) {
        m_keyWindow->removeEventFilter(this);
        disconnect(m_keyWindowFocusConnection);
    }
    m_keyWindow = window;
    // The kept keys were meant for the former window and would otherwise be sent to the new one.
    m_heldKeys.clear();
    m_heldCodeOpen = false;
    if (window) {
        window->installEventFilter(this);
        // Keys held while a dialog had the focus are typed once the screen has it again.
        m_keyWindowFocusConnection = connect(window, &QQuickWindow::activeFocusItemChanged, this,
                                             &SalesScreenController::typeHeldKeysWhenReady);
    }
}

// Counts as on the screen: no focus at all, the scope, anything inside it, and anything that
// contains it. The first and last are where the focus rests while a closing dialog has not yet
// given it back. Keys in a dialog or on another page give false.
bool SalesScreenController::keysOnScreen(const QQuickItem *focus) const
{
    return !focus || focus == m_keyScope || m_keyScope->isAncestorOf(focus) || focus->isAncestorOf(m_keyScope);
}

// Sorts a key by what it will need when typed again, or gives nothing if it is not to be kept. The
// order of the tests matters for scanned codes. In the held scan "A+1" and Enter, "A" opens a
// code, so "+" belongs to it instead of raising a quantity, and Enter closes it; a further Enter
// is then a row's key.
std::optional<SalesScreenController::HeldKind> SalesScreenController::heldKind(const QKeyEvent &key) const
{
    if (isEnterKey(key) && !chorded(key)) {
        return m_heldCodeOpen ? HeldKind::Code : HeldKind::Row;
    }
    if (isRowKey(key) && !m_heldCodeOpen) {
        return HeldKind::Row;
    }
    if (isCodeCharacter(key)) {
        return HeldKind::Code;
    }
    // Moved into an inert pane, the keys would be lost: such a chord acts once the panes take them.
    const RawKeyEvent pressed{key.key(), key.modifiers(), false, false};
    const auto &map = salesShortcuts();
    const auto entry = std::ranges::find_if(map, [&pressed](const auto &shortcut) { return match(pressed, shortcut.first); });
    if (entry != map.end() && movesKeys(entry->second)) {
        return HeldKind::Chord;
    }
    return std::nullopt;
}

// Keeps a copy of a key that the screen cannot take now and returns true, or returns false so that
// eventFilter goes on with it. The keys stay in the order they came, presses and releases
// together, until typeHeldKeysWhenReady sends them.
bool SalesScreenController::holdKey(const QKeyEvent &key, const QQuickItem *focus)
{
    const bool holding = !m_heldKeys.empty();
    std::optional<HeldKind> kind;
    if (key.type() == QEvent::KeyRelease) {
        // A release follows its press, wherever that went.
        const auto pressed = m_heldKeys | std::views::reverse;
        // Searched from the newest, because the same key may be held twice with different kinds,
        // such as an Enter that ended a code and a later one meant for a row. If the press was not
        // held, no kind is found and the release is not held either.
        const auto press = std::ranges::find_if(pressed, [&key](const HeldKey &held) {
            return held.event->type() == QEvent::KeyPress && held.event->key() == key.key();
        });
        if (press != pressed.end()) {
            kind = press->kind;
        }
    } else {
        kind = heldKind(key);
    }
    if (!kind || !keysOnScreen(focus)) {
        return false;
    }
    // No control has the keys while a dialog's close has not given them back: a key now would go nowhere.
    const bool resting = (!focus || focus->isAncestorOf(m_keyScope)) && m_keyScope->isVisible();
    // One held key is reason enough to hold the next: passed through at once, it would overtake
    // the ones still waiting.
    if (!(busy() || holding || resting)) {
        return false;
    }
    // A row's key or an Enter that ends no held code is the focused control's own (a button the pane's
    // inertness left enabled) at once; typed again once the screen is ready it would land elsewhere.
    const bool onControl = focus && focus != m_scanField && focus != m_keyScope && !focus->isAncestorOf(m_keyScope);
    if (*kind == HeldKind::Row && !holding && onControl) {
        return false;
    }
    // The flag follows presses only: a code character opens the code, and Enter or a key of
    // another kind closes it. Releases leave it alone, or letting go of a letter would split the
    // code.
    if (key.type() == QEvent::KeyPress && *kind == HeldKind::Code) {
        m_heldCodeOpen = !isEnterKey(key);
    } else if (key.type() == QEvent::KeyPress) {
        m_heldCodeOpen = false;
    }
    // The event belongs to its sender and is valid only during this call, so a clone is stored.
    m_heldKeys.push_back({std::unique_ptr<QKeyEvent>(key.clone()), *kind});
    // Asked for right away, because the screen may get ready without a further signal; the queued
    // call tests the conditions itself.
    typeHeldKeysWhenReady();
    return true;
}

bool SalesScreenController::scanFieldShown() const
{
    return m_scanField && m_scanField->isVisible() && m_scanField->isEnabled();
}

// True for a printable character pressed on a control inside the screen that does not use text,
// while the search field can take it. "A" on a focused button gives true; the same key in a text
// field or a combo box gives false, and so does a space anywhere.
bool SalesScreenController::goesToSearch(const QKeyEvent &key, const QQuickItem *focus) const
{
    // Space is a button's; "+", "−" and Delete the rows' keys, never typed into the search.
    if (key.type() != QEvent::KeyPress || !isCodeCharacter(key) || key.text().front().isSpace() || isRowKey(key)) {
        return false;
    }
    const bool onControl = focus && focus != m_keyScope && m_keyScope->isAncestorOf(focus);
    // A text field types it; a combo box picks its entry by the letter.
    const bool usesText = isTextField(focus) || (focus && focus->inherits("QQuickComboBox"));
    return onControl && !usesText && focus != m_scanField && scanFieldShown();
}

// Recognises a scanner by its speed while no scan field is shown, and takes the Enter that ends
// the code. For "4", "7", "1" typed within ScanKeyGap of each other, m_scanKeys goes 1, 2, 3 and
// each key passes on; a quick Enter then asks refuseItem() and is taken if that returns true. An
// Enter after a longer pause is an ordinary one.
bool SalesScreenController::refuseScan(const QKeyEvent &key, bool editing)
{
    const bool enter = isEnterKey(key);
    if (key.type() == QEvent::KeyRelease) {
        // The release is taken only if its press was, and the mark is cleared with it, so that the
        // next Enter is whole again.
        return enter && std::exchange(m_refusedEnter, false);
    }
    // Text being edited, a chord or a usable scan field ends the run, so that earlier characters
    // are not counted towards a later Enter.
    if (editing || chorded(key) || scanFieldShown()) {
        m_scanKeys = 0;
        return false;
    }
    // m_lastScanKey has a meaning only once a character has been counted, hence the test for more
    // than 0.
    const bool fast = m_scanKeys > 0
        && key.timestamp() - m_lastScanKey <= static_cast<quint64>(SearchFieldController::ScanKeyGap.count());
    const QString text = key.text();
    if (!text.isEmpty() && text.front().isPrint() && !text.front().isSpace()) {
        // A character that comes too late starts a new run at 1 instead of ending the counting.
        m_scanKeys = fast ? m_scanKeys + 1 : 1;
        m_lastScanKey = key.timestamp();
        return false;
    }
    m_scanKeys = 0;
    // refuseItem() stands last, so it is called only for an Enter that closes a fast run.
    if (!enter || !fast || !m_controller->refuseItem()) {
        return false;
    }
    // The scanner's Enter presses no button the focus happens to rest on.
    m_refusedEnter = true;
    return true;
}

// Types the held keys once the screen can take them. It may be called at any time: it only queues
// a check, and if the screen is not ready the keys stay held until the next change of the actions
// or the focus calls it again.
void SalesScreenController::typeHeldKeysWhenReady()
{
    // Several signals can arrive in one turn of the event loop; one queued check serves them all.
    if (m_heldKeys.empty() || m_heldKeysQueued) {
        return;
    }
    // After the screen's own handlers of the same change (the keys settle back in the panes).
    m_heldKeysQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the early return below, or no later call could queue a check again.
            m_heldKeysQueued = false;
            const QQuickItem *focus = m_keyWindow ? m_keyWindow->activeFocusItem() : nullptr;
            // Only once the keys rest on the screen or one of its controls: not on the window while a dialog's
            // close gives them back, nor in a dialog. A code goes to the search from anywhere on the screen;
            // a row's key or a chord waits until the screen has given the keys back to a control (the row),
            // or it would act before that and be undone.
            const bool onScreen = focus && (focus == m_keyScope || m_keyScope->isAncestorOf(focus));
            const bool onControl = onScreen && focus != m_keyScope && focus->activeFocusOnTab();
            const bool codesOnly = std::ranges::all_of(m_heldKeys, [](const HeldKey &key) { return key.kind == HeldKind::Code; });
            if (m_heldKeys.empty() || busy() || !(onControl || (onScreen && codesOnly))) {
                return;
            }
            // The list is emptied before anything is sent, because each event passes through
            // eventFilter again: holdKey would find keys still waiting and hold these once more.
            // If one of them makes the screen busy, the following ones can be held anew in their
            // order.
            const auto keys = std::exchange(m_heldKeys, {});
            m_heldCodeOpen = false;
            for (const HeldKey &key : keys) {
                // Read again for each key, since the one before may have moved the focus. If
                // nothing has it any more, the remaining keys are dropped.
                const QQuickItem *now = m_keyWindow ? m_keyWindow->activeFocusItem() : nullptr;
                if (!now) {
                    break;
                }
                // Part of a code goes to the search field wherever the focus is; if that field is
                // not shown, the key goes to the control that has the focus.
                if (key.kind == HeldKind::Code && scanFieldShown() && !m_scanField->hasActiveFocus()) {
                    m_scanField->forceActiveFocus(Qt::OtherFocusReason);
                } else if (key.kind == HeldKind::Row && isTextField(now)) {
                    // A row's key is never typed into a field: with no row to take it, it is dropped.
                    continue;
                }
                // sendEvent delivers before it returns and does not take ownership, so the event
                // stays with the local list.
                QCoreApplication::sendEvent(m_keyWindow, key.event.get());
            }
        },
        Qt::QueuedConnection);
}

// Sees the window's keys before its items do; true stops a key, false lets Qt deliver it. The
// stages have a fixed order: hold, refuse a scan, move to the search, then shortcuts. Holding
// comes first, because a key that must wait may not act through one of the later stages.
bool SalesScreenController::eventFilter(QObject *watched, QEvent *event)
{
    // The tests below use m_keyScope without checking it, so keys pass untouched while no scope is
    // set.
    if (watched != m_keyWindow || !m_keyScope || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return QObject::eventFilter(watched, event);
    }
    QQuickItem *focus = m_keyWindow->activeFocusItem();
    const auto &key = *static_cast<QKeyEvent *>(event);
    // While the screen is busy its panes take no keys, nor does anything while the keys rest on no control:
    // a scan that came then (after "new", a hold, a resume, a submitted sale) is typed once the screen is
    // ready, not lost.
    if (m_controller && holdKey(key, focus)) {
        return true;
    }
    const bool editing = isTextField(focus);
    if (m_controller && keysOnScreen(focus) && refuseScan(key, editing)) {
        return true;
    }
    // A code typed on a control that has no use for it (a scan after Tab or Ctrl+Right put the keys on a
    // button, a tile or a row): its first character takes the keys to the search and, returned unhandled,
    // is typed there; the rest and the Enter follow, so the code is added once and presses nothing.
    if (m_controller && goesToSearch(key, focus)) {
        m_scanField->forceActiveFocus(Qt::OtherFocusReason);
        return false;
    }
    // Keys of a dialog, a drawer or another page (none of them inside the screen) are theirs.
    if (!focus || (focus != m_keyScope && !m_keyScope->isAncestorOf(focus))) {
        return false;
    }
    // editing still describes the focus from before the key, as no stage that has moved the focus
    // gets this far.
    const RawKeyEvent raw = RawKeyEvent::from(key);
    if (handleKey(raw.key, raw.modifiers.toInt(), raw.release, raw.autoRepeat, editing, focus == m_scanField)) {
        event->accept();
        return true;
    }
    return false;
}

// Carries out a shortcut. handleKey calls it only with a controller set. Actions that can wait are
// awaited here; others fire an event or a signal and end at once. Since a key can be pressed
// whatever the buttons show, each action must test its own conditions or call a method that does.
QCoro::Task<> SalesScreenController::run(SalesShortcutAction action)
{
    using A = SalesShortcutAction;
    auto *controller = m_controller.data();
    switch (action) {
    case A::SelectCustomer:
        eventBus().fire(POSSelectCustomerEvent{});
        break;
    case A::CustomerDetails:
        eventBus().fire(POSDetailsCustomerEvent{});
        break;
    case A::CreateCustomer:
        // A cashier's key for a new customer is taken but does nothing.
        if (!controller->isCashier()) {
            eventBus().fire(POSCreateNewCustomerEvent{});
        }
        break;
    case A::NewTransaction:
        clearAndReload();
        break;
    case A::Validate:
        if (!validated()) {
            validate();
        }
        break;
    case A::Checkout:
        // The button's rules hold for the key: checkout only when the button would act; in the checkout
        // the pane's create runs.
        if (stateName() == u"checkout" && m_cashierSide->payingAdvance()) {
            co_await m_cashierSide->cashier().payPrepaymentOrder();
        } else if (stateName() == u"checkout") {
            if (!awaitingValidation()) {
                co_await controller->createTransaction();
            }
        } else if (stateName() != u"submitted") {
            // checkout() tests canCheckout() itself, so the key does nothing when the button would
            // not act. A submitted sale does not get here.
            checkout();
        }
        break;
    case A::CreateTransaction:
        if (stateName() == u"checkout" && !awaitingValidation()) {
            co_await controller->createTransaction();
        }
        break;
    case A::ReloadMasterData:
        co_await controller->reloadMasterData(false);
        break;
    case A::FocusLeft:
        // The flag is true for the left key in a left-to-right language and false for the right
        // key; in a right-to-left language the two are swapped.
        Q_EMIT focusListRequested(!isRightToLeft());
        break;
    case A::FocusRight:
        Q_EMIT focusListRequested(isRightToLeft());
        break;
    case A::Print:
        co_await controller->validateStateAndPrint();
        break;
    case A::Discount:
        eventBus().fire(DiscountRequestedEvent{});
        break;
    case A::CancelOperation:
        controller->cancelCurrentOperation();
        break;
    case A::LogHistory:
        eventBus().fire(LogHistoryRequestedEvent{});
        break;
    case A::ShortcutHelp:
        Q_EMIT shortcutHelpRequested();
        break;
    case A::Back:
        co_await leaveIfAgreed();
        break;
    case A::ScrollBack:
        Q_EMIT scrollRequested(-ScrollStep);
        break;
    case A::ScrollForward:
        Q_EMIT scrollRequested(ScrollStep);
        break;
    case A::ToggleListView:
        m_items->setTableView(!m_items->isTableView());
        break;
    case A::FocusSearch:
        Q_EMIT focusSearchRequested();
        break;
    case A::HeldTransactions:
        openHeldTransactions();
        break;
    case A::Hold:
        // The button's rules, but the key holds a loaded order too: the read-only mark keeps it unchanged.
        if (holdingAllowed() && !busy() && readyToAct() && stateName() == u"loaded") {
            co_await holdTransaction();
        }
        break;
    }
}

void SalesScreenController::leave()
{
    if (m_controller) {
        runDetached(leaveIfAgreed());
    }
}

// Closing the window is only agreed here: the view does the closing on windowCloseAgreed.
void SalesScreenController::closeWindow()
{
    // A second attempt to close while the question is open is ignored, so only one question is
    // shown at a time.
    if (!m_controller || m_askingToClose) {
        return;
    }
    m_askingToClose = true;
    runDetached([](QPointer<SalesScreenController> self) -> QCoro::Task<> {
        auto agreed = mayLeave(self->m_controller);
        const bool close = co_await std::move(agreed);
        if (self) {
            // Reset whatever the answer was, or a window that was kept open could not be closed
            // later.
            self->m_askingToClose = false;
            if (close) {
                Q_EMIT self->windowCloseAgreed();
            }
        }
    }(this));
}

// Asks before a sale that is being built is dropped; all the ways out of the screen go through it.
// With an empty cart, a submitted sale or no controller it agrees without a question. It uses no
// member, only the pointer it is given, so it can outlive the screen.
QCoro::Task<bool> SalesScreenController::mayLeave(QPointer<SalesTransactionController> controller)
{
    // A submitted sale is booked and stored: leaving loses nothing of it.
    if (!controller || controller->currentTransaction().cart.lines().isEmpty()
        || std::dynamic_pointer_cast<TransactionSubmittedState>(controller->state())) {
        co_return true;
    }
    // Leaving drops the sale being built: ask first.
    auto *texts = AppLocalizations::instance();
    auto question = AppDialogs::instance()->showQuestionDialog(
        QString(), texts->translate(QStringLiteral("clear_transaction")), texts->translate(QStringLiteral("proceed")),
        texts->translate(QStringLiteral("cancel")), AppDialogs::DefaultAnswer::Reject);
    const bool proceed = co_await std::move(question);
    // The agreement counts only if the controller still exists after the wait.
    co_return proceed && controller;
}

QCoro::Task<> SalesScreenController::leaveIfAgreed()
{
    QPointer<SalesScreenController> self(this);
    auto agreed = mayLeave(m_controller);
    // The answer is awaited before self is tested, so the signal is sent only if the screen
    // outlived the question.
    if (co_await std::move(agreed) && self) {
        Q_EMIT backRequested();
    }
}
