/*
 * Runs one sale on top of a POS session: it creates the customer, item, cart and offer services,
 * moves the sale between loading, loaded and checkout, and answers the cashier side's questions
 * about it. The state lives in the session's current view model, so replacing the transaction
 * replaces the state and the cart to watch as well. Changes to the sale travel as
 * TransactionChangedEvent, which comes back to this controller, where stale results and offers are
 * dropped and a new validation may start. load() comes first, since payments and checkout work on
 * the LoadedState it ends in.
 */
#include "sales_transaction_controller.h"

#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "file/download/stream_file_client.h"
#include "pos_shared/template_engine.h"
#include "pos_shared/template_value.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/managers/pos_sync_transaction_controller.h"
#include "sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/services/offer_service.h"
#include "pos_v3/transactions/cashier/cashier_cubit.h"
#include "pos_v3/transactions/pos_events.h"
#include "pos_v3/transactions/sales_transaction_dialogs.h"

#include <QPointer>
#include <QScopeGuard>

#include <chrono>

using namespace std::chrono_literals;

namespace
{
constexpr int ItemPageSize = 20;
// Used together with singlePage, so the limited list never grows past these rows.
constexpr int LimitedItemPageSize = 6;
} // namespace

QString SalesTransactionController::translated(const char *key)
{
    return AppLocalizations::instance()->translate(QString::fromLatin1(key));
}

// The initialisers read m_session, not the parameter, which has been moved from by then. Members
// are initialised in the order of their declaration, so m_session must be declared before
// m_operationMode, and m_minimumDueDate before m_dueDate.
SalesTransactionController::SalesTransactionController(std::shared_ptr<POSSession> session, TransactionType transactionType,
                                                       UserSessionData userSession, Services services, QObject *parent)
    : StateControllerBase(parent)
    , m_logger(makeLogger(QStringLiteral("SalesTransactionController")))
    , m_transactionType(transactionType)
    , m_userSession(std::move(userSession))
    , m_offlineController(services.offlineController)
    , m_dialogs(services.dialogs)
    , m_printerService(services.printerService)
    , m_session(std::move(session))
    , m_operationMode(getOperationMode(m_session->openShift().profile))
    , m_minimumDueDate(QDateTime::currentDateTime())
    , m_dueDate(m_minimumDueDate)
{
    m_fileClient = std::make_unique<StreamFileClient>(m_userSession.site, m_userSession.token);
    m_syncController = std::make_unique<POSSyncTransactionController>(m_session, 10s, m_userSession, m_offlineController);
    m_transactionManager = std::make_unique<POSTransactionManager>(*m_session, m_userSession);
    m_customerService = std::make_unique<CustomerService>(*m_session, m_transactionType, m_userSession,
                                                          services.customerDialogs);
    m_itemService = std::make_unique<ItemService>(*m_session, m_transactionType, m_userSession);
    m_cartService = std::make_unique<CartService>(*m_session, m_transactionType, services.cartDialogs, m_userSession);
    m_offerService = std::make_unique<OfferService>(QList<Offer>{}, m_userSession.site, m_userSession.token);

    // The state belongs to the view model; a fresh controller starts from loading whatever it holds.
    m_logger.info(QStringLiteral("Initial state: LoadingState"));
    // Set directly, because setState would first read the type name of the state held before.
    currentTransaction().state.setValue(std::make_shared<LoadingState>());

    // The watched cart goes with its view model, so a replaced transaction is watched anew.
    watchCart();
    // state() reads from the current transaction, so a new transaction brings another state
    // without any call of setState; stateChanged has to be emitted here for the views to notice.
    connect(m_session.get(), &POSSession::currentTransactionChanged, this, [this] {
        m_validationSequence.cartChanged();
        watchCart();
        Q_EMIT stateChanged();
    });
    // A line and an item are never selected together.
    connect(&m_cartService->selectedCartLine, &ObservableBase::changed, this, [this] {
        // Covers the case of a line being selected while an item is. The other direction is
        // handled in updateSelectedItem, which clears the line itself.
        if (m_cartService->selectedCartLine.value() && m_itemService->selectedItem.value()) {
            m_itemService->selectedItem.setValue(std::nullopt);
        }
    });
    connect(&m_offlineController, &AppOfflineController::onlineChanged, this, [this] {
        if (!m_offlineController.online()) {
            m_itemService->toggleSyncData(false);
        } else if (std::dynamic_pointer_cast<LoadedState>(state())) {
            // Before the loaded state nothing is started here: load() switches the sync on once it
            // has the profile.
            m_itemService->toggleSyncData(true);
        }
    });
    m_transactionChangedSubscription = eventBus().subscribe<TransactionChangedEvent>(
        [this](const TransactionChangedEvent &) { runDetached(onTransactionChanged()); });
    dueDateText.setValue(m_dueDate.toString(QStringLiteral("yyyy-MM-dd")));
    makePagingController(ItemPageSize, false);
}

// The cart's listeners and the event subscription are cut before the session resets the
// transaction, so changes to the old cart during the reset can't start cancelCheckout or a
// validation from a controller that is being destroyed.
SalesTransactionController::~SalesTransactionController()
{
    m_itemService->toggleSyncData(false);
    disconnect(m_cartLinesListener);
    disconnect(m_cartTotalsListener);
    m_transactionChangedSubscription.cancel();
    m_syncController->dispose();
    m_pagingController.reset();
    m_session->resetCurrentTransaction(currentTransaction().isOnline());
}

// Refers to the pointer held by the current view model. Code that changes the state while still
// using the old one needs its own copy of the pointer.
const std::shared_ptr<TransactionBaseState> &SalesTransactionController::state() const
{
    return currentTransaction().state.value();
}

// Asked of the session on each call, because the session can replace the transaction. A reference
// kept across a co_await may belong to a sale that is no longer current.
SalesTransactionViewModel &SalesTransactionController::currentTransaction() const
{
    return m_session->currentTransaction();
}

POSDatabaseController &SalesTransactionController::dbController() const
{
    return m_session->dbController();
}

// Neither the old nor the new state may be null, as both type names are logged. The log line also
// has to come before newState is moved away.
void SalesTransactionController::setState(std::shared_ptr<TransactionBaseState> newState)
{
    m_logger.info(QStringLiteral("State transition: ") + state()->typeName() + QStringLiteral(" -> ") + newState->typeName());
    currentTransaction().state.setValue(std::move(newState));
    Q_EMIT stateChanged();
}

// Reads the profile, then the sales persons and customers, and ends in LoadedState. If the profile
// can't be loaded, it ends in a LoadingState that carries an error message instead.
QCoro::Task<> SalesTransactionController::load()
{
    // A LoadingState already in place, such as the one set by the constructor, is kept; any other
    // state is replaced, so a reload starts from loading too.
    if (!std::dynamic_pointer_cast<LoadingState>(state())) {
        setState(std::make_shared<LoadingState>());
    }
    state()->busy->setValue(true);
    // Whatever state is current at the end is the one shown busy, also when loading fails. A screen closed
    // while loading destroys the controller before this frame, so the guard must not reach it then.
    const QPointer<SalesTransactionController> self(this);
    const auto clearBusy = qScopeGuard([self] {
        if (self) {
            self->state()->busy->setValue(false);
        }
    });
    try {
        const bool profileLoaded = co_await m_session->reloadProfileData();
        if (!profileLoaded) {
            setProfileMissing();
            co_return;
        }
        m_itemService->toggleSyncData(true);
        co_await enterLoadedState();
    } catch (const std::logic_error &) {
        // A programming fault reaches the user as a technical-support case; other failures go to the caller.
        reportUncaughtError(std::current_exception());
    }
}

void SalesTransactionController::setProfileMissing()
{
    // The message is filled in before setState, so whoever reacts to stateChanged finds it there
    // already.
    auto missing = std::make_shared<LoadingState>();
    missing->errorMessage->setValue(QStringLiteral("POS Profile not found"));
    setState(missing);
}

QCoro::Task<> SalesTransactionController::enterLoadedState()
{
    co_await loadSalesPersons();
    co_await m_customerService->reload();
    // The profile and transaction references are taken only after the awaits, so they can't point
    // to a transaction that was replaced while the lists were loading.
    const POSProfileData &profile = m_session->profileData();
    SalesTransactionViewModel &transaction = currentTransaction();
    // Must run before the LoadedState is made, which takes its payment methods from the
    // transaction.
    transaction.initFromProfile(profile, m_transactionType == TransactionType::Returns);
    setState(std::make_shared<LoadedState>(profile, transaction.paymentMethods));
    // The default customer is chosen before the balance is set, so the balance is that customer's.
    // Both follow setState because customerBalance is reached through the LoadedState.
    m_customerService->setDefaultCustomer();
    co_await m_customerService->setCustomerBalance();
}

// Returns the translated text of the first problem found, or nothing when the profile can be used.
// A profile lacking both payment methods and a print format reports only the payment methods.
std::optional<QString> SalesTransactionController::validateMasterData(const POSProfileData &profile)
{
    if (profile.paymentMethods.isEmpty()) {
        return translated("pos_no_payment_methods");
    }
    if (profile.receiptPrintFormat.isEmpty()) {
        return translated("pos_no_print_format");
    }
    try {
        // Built only to learn whether the format parses; the template itself is thrown away at
        // once.
        TextTemplate{profile.receiptPrintFormat};
    } catch (const TemplateError &error) {
        makeLogger(QStringLiteral("SalesTransactionController")).error(QString::fromUtf8(error.what()));
        return translated("unsupported_print_format");
    }
    return std::nullopt;
}

bool SalesTransactionController::showSalesPerson() const
{
    return m_session->profileData().allowUserToAddSalesPersonOnTransaction && !isCashier();
}

bool SalesTransactionController::canProceedWithSalesPerson() const
{
    const POSProfileData &profile = m_session->profileData();
    // The requirement counts only where adding a sales person is allowed. Otherwise a user who has
    // no way to enter one could never check out.
    if (!profile.allowUserToAddSalesPersonOnTransaction) {
        return true;
    }
    return !(profile.requireSalesPersonOnTransaction && !m_selectedSalesPerson.value());
}

bool SalesTransactionController::canValidate() const
{
    const POSCart &cart = currentTransaction().cart;
    // After a validation this stays false until the validated flag is reset, as
    // onTransactionChanged does for a changed sale and updateInvoiceId for a different invoice id.
    return currentTransaction().isOnline() && !validated.value() && cart.isNotEmpty() && !cart.allItemsFree();
}

bool SalesTransactionController::allowPickingLocation() const
{
    return (isSalesUser() || isCashierAndSales()) && m_session->profileData().enableLocationBasedItemPicking
        && currentTransaction().isOnline();
}

bool SalesTransactionController::showQuotation() const
{
    return m_userSession.hasFeature(QStringLiteral("VexaPOS_Quotation")) && m_transactionType == TransactionType::Sales
        && (isSalesUser() || isCashierAndSales());
}

bool SalesTransactionController::showApprovalDiscount() const
{
    return (isSalesUser() || isCashierAndSales()) && m_transactionType == TransactionType::Sales
        && m_session->profileData().requireApprovalOnExceedingDiscountOnItem;
}

bool SalesTransactionController::showOverDueTransactions() const
{
    return (isSalesUser() || isCashierAndSales()) && m_transactionType == TransactionType::Sales
        && m_session->profileData().requireApprovalForCustomersWithOverdueInvoices;
}

bool SalesTransactionController::disableShowOffersButton() const
{
    // clearOffers empties the list when an online sale changes, so the button is then disabled
    // until the list is filled again.
    return !(currentTransaction().isOnline() && !isCashier() && !m_offers.isEmpty());
}

bool SalesTransactionController::disableBackButton() const
{
    return m_cartService->selectedCartLine.value() || m_itemService->selectedItem.value();
}

QString SalesTransactionController::clearAndReloadLabel() const
{
    return translated(isCashier() ? "clear" : "new");
}

// Looks only at whether the customer has a company credit limit at all: 0 is refused, and any
// other limit passes without being compared with the sale's total. Where the profile asks for
// approval of customers without a limit, the answer is true at once and no dialog appears.
bool SalesTransactionController::customerHasEnoughCredit()
{
    const auto loaded = ensureState<LoadedState>();
    if (m_session->profileData().requireApprovalForCustomersWithNoCreditLimit) {
        return true;
    }
    if (loaded->customerBalance->value().companyCreditLimit == 0) {
        // The dialog runs detached, so the caller gets its false without waiting for the user to
        // close it.
        runDetached(m_dialogs.showErrorDialog(translated("no_customer_credit_limit")));
        return false;
    }
    return true;
}

bool SalesTransactionController::allowDiscount() const
{
    // An order loaded on the cashier side rules out a discount for every operation mode. Without a
    // cashier side there can be no such order.
    const bool orderLoaded = m_cashier && m_cashier->state().orderDetails;
    return !orderLoaded && (isSimplePOS() || isSalesUser() || isCashierAndSales());
}

bool SalesTransactionController::offlineWhileForcedOnline() const
{
    return m_session->profileData().forceOnlineMode && !m_offlineController.online();
}

// Payments.

const PaymentMethodList &SalesTransactionController::payments() const
{
    // The temporary state pointer ends with this statement, and the list lives on through the
    // state the view model holds. The reference should therefore not be kept across a state
    // change.
    return *ensureState<LoadedState>()->paymentMethods;
}

void SalesTransactionController::selectPaymentMethod(const PaymentMethodPtr &method)
{
    ensureState<LoadedState>()->selectedPaymentMethod->setValue(method);
}

double SalesTransactionController::totalPaymentsAmount() const
{
    double total = 0;
    for (const auto &method : payments()) {
        total += method->amount;
    }
    return total;
}

void SalesTransactionController::assignTotalGrandToSelectedPaymentMethod()
{
    const auto loaded = ensureState<LoadedState>();
    // The amount is filled in once for a state, and only while nothing has been entered: with 30
    // entered against 100 outstanding, the 30 stays as it is.
    if (loaded->amountAssigned || totalPaymentsAmount() > 0) {
        return;
    }
    // The amount is entered without its sign, so an outstanding -50 becomes a payment of 50.
    updatePaymentAmount(std::abs(currentTransaction().cart.outstandingAmount()));
    loaded->amountAssigned = true;
}

void SalesTransactionController::assignRemainingToSelectedPaymentMethod()
{
    const auto loaded = ensureState<LoadedState>();
    const PaymentMethodPtr &selected = loaded->selectedPaymentMethod->value();
    if (!selected) {
        return;
    }
    // The total counts the selected method's own amount too: with 30 on it, 50 on another method
    // and 100 outstanding, the call gets 30, 100 and 80.
    const double amount = SalesTransactionRules::assignRemaining(
        selected->amount, std::abs(currentTransaction().cart.outstandingAmount()), totalPaymentsAmount());
    updatePaymentAmount(amount);
}

void SalesTransactionController::updatePaymentAmount(double amount)
{
    const auto loaded = ensureState<LoadedState>();
    if (const PaymentMethodPtr &selected = loaded->selectedPaymentMethod->value()) {
        selected->amount = amount;
        // The amount changes inside the method object while selectedPaymentMethod still holds the
        // same pointer, so this signal is what tells the views.
        Q_EMIT paymentsChanged();
    }
}

// Customer, sales person, due date.

QCoro::Task<> SalesTransactionController::updateCustomer(std::optional<POSCustomer> customer)
{
    const auto &selected = currentTransaction().selectedCustomer.value();
    const auto idOf = [](const std::optional<POSCustomer> &value) { return value ? std::optional(value->id) : std::nullopt; };
    // Customers are compared by id alone. Picking the same one again, or none after none, fires no
    // event and so keeps the validation and the offers.
    if (idOf(customer) == idOf(selected)) {
        co_return;
    }
    currentTransaction().updateCustomer(std::move(customer));
    co_await m_customerService->setCustomerBalance();
    // Fired last, when customer and balance are both in place, because the event can lead to a new
    // validation.
    eventBus().fire(TransactionChangedEvent{});
}

QCoro::Task<> SalesTransactionController::setCustomerWithBalance(POSCustomer customer)
{
    co_await m_customerService->setCustomerWithBalance(std::move(customer));
}

QCoro::Task<> SalesTransactionController::loadSalesPersons()
{
    m_logger.info(QStringLiteral("Start Load Sales Persons"));
    // Emptied before the read, so the old names can't be picked while it runs and don't remain if
    // it fails.
    salesPersons.setValue({});
    salesPersons.setValue(co_await m_transactionManager->getSalesPersons());
    m_logger.info(QStringLiteral("Sales Persons length ") + QString::number(salesPersons.value().size()));
}

void SalesTransactionController::selectSalesPerson(const QString &title)
{
    const auto &persons = salesPersons.value();
    // The first person with this title is taken, and a title found nowhere clears the selection.
    // The event is fired in either case.
    const auto found = std::ranges::find(persons, title, &TitledItem::title);
    m_selectedSalesPerson.setValue(found == persons.end() ? std::nullopt : std::optional(*found));
    eventBus().fire(TransactionChangedEvent{});
}

// Unlike selectSalesPerson, this sets the text too and fires no TransactionChangedEvent. The text
// comes first because the person is moved from afterwards.
void SalesTransactionController::updateSalesPerson(TitledItem salesPerson)
{
    salesPersonText.setValue(salesPerson.title);
    m_selectedSalesPerson.setValue(std::move(salesPerson));
}

void SalesTransactionController::clearSelectedSalesPerson()
{
    m_selectedSalesPerson.setValue(std::nullopt);
    salesPersonText.setValue({});
    eventBus().fire(TransactionChangedEvent{});
}

QCoro::Task<> SalesTransactionController::selectDueDate()
{
    const QDate first = m_minimumDueDate.date();
    // The span is 3650 days of 86400 seconds, which is ten years less the leap days between.
    const QDate last = m_minimumDueDate.addSecs(315'360'000).date();
    const auto picked = co_await m_dialogs.pickDate(first, last, m_dueDate.date());
    if (!picked) {
        co_return;
    }
    // A picked date counts from its first moment, while the default due date carries the time of
    // day at which it was set. A cancelled picker leaves the old date.
    m_dueDate = picked->startOfDay();
    dueDateText.setValue(picked->toString(QStringLiteral("yyyy-MM-dd")));
}

void SalesTransactionController::resetDueDateToDefault()
{
    // The earliest date the picker allows moves along with the default, so a screen left open past
    // midnight doesn't go on offering the day before.
    m_minimumDueDate = QDateTime::currentDateTime();
    m_dueDate = m_minimumDueDate;
    dueDateText.setValue(m_dueDate.toString(QStringLiteral("yyyy-MM-dd")));
}

// Item list and checkout.

void SalesTransactionController::makePagingController(int pageSize, bool singlePage)
{
    // The callback is empty, so views follow the paging controller's changes(). The lambda is not
    // a coroutine: it hands its captures on as arguments, which the frame of fetchItemPage keeps,
    // so a read under way doesn't depend on the lambda after the paging controller is replaced.
    m_pagingController = std::make_unique<PagingController<SearchItemResult>>(
        pageSize, [this, pageSize, singlePage](int offset) { return fetchItemPage(offset, pageSize, singlePage); },
        std::function<void()>{});
}

QCoro::Task<QList<SearchItemResult>> SalesTransactionController::fetchItemPage(int offset, int pageSize, bool singlePage)
{
    // When the limited list's first page is full with 6 rows, the paging controller asks again at
    // offset 6. The empty answer is shorter than a page and so ends the list.
    if (singlePage && offset > 0) {
        co_return {};
    }
    // The screen may close while the page loads.
    const QPointer<SalesTransactionController> self(this);
    QList<SearchItemResult> page = co_await m_itemService->loadItemPage(offset, pageSize, m_session->profileData());
    if (self) {
        autoAddItemToCart(page, offset);
    }
    co_return page;
}

void SalesTransactionController::refreshItems()
{
    runDetached(m_pagingController->refresh());
}

void SalesTransactionController::useLimitedItemList()
{
    // A second call must not build another paging controller, as that would throw away the rows
    // already read.
    if (m_itemListMode == PosEnums::ItemListMode::limited) {
        return;
    }
    m_logger.info(QStringLiteral("Switching to limited mode with size = 6"));
    m_itemListMode = PosEnums::ItemListMode::limited;
    // The new paging controller starts out empty and reads nothing until refreshItems or a view
    // asks for it.
    makePagingController(LimitedItemPageSize, true);
}

void SalesTransactionController::autoAddItemToCart(const QList<SearchItemResult> &page, int pageKey)
{
    // Only a search's hit: the unfiltered list that follows may hold one item too, and must not add it.
    const bool searching = !searchText.value().isEmpty() || !m_itemService->filters.isEmpty();
    // Only a single row on the first page of a search counts. Two hits add nothing, nor does a
    // lone last row at offset 20.
    if (page.size() != 1 || !autoAddSingleResult.value() || pageKey != 0 || !searching) {
        return;
    }
    runDetached(addItemToCart(page.constFirst()));
    // Text and filters have to go before the refresh. Left in place, they would let the same
    // single hit come back and be added again.
    searchText.setValue({});
    m_itemService->filters.clear();
    // The page with the hit is still on its way back to the paging controller. The refresh starts
    // a new generation, so readPage drops that page and the unfiltered list takes its place.
    refreshItems();
}

QCoro::Task<> SalesTransactionController::addItemToCart(SearchItemResult item)
{
    if (refuseItem()) {
        co_return;
    }
    co_await m_cartService->addItem(std::move(item));
}

// Returns true after telling the user by toast why the item is refused. Only the first reason that
// holds is shown: a finished sale that also lacks a customer reports that it takes no items.
bool SalesTransactionController::refuseItem()
{
    const char *refusal = nullptr;
    const auto &current = state();
    // A sale stored or submitted is done: the next item belongs to the next sale.
    if (std::dynamic_pointer_cast<TransactionCreatedState>(current)
        || std::dynamic_pointer_cast<TransactionSubmittedState>(current)) {
        refusal = QT_TR_NOOP("sale_takes_no_items");
    } else if (!currentTransaction().hasCustomer.value()) {
        refusal = QT_TR_NOOP("select_customer_first");
    } else if (m_cartReadOnly) {
        refusal = QT_TR_NOOP("cart_read_only");
    }
    if (refusal) {
        // QT_TR_NOOP leaves the key untouched, so the lookup happens here.
        m_dialogs.showToast(translated(refusal));
    }
    return refusal != nullptr;
}

void SalesTransactionController::updateSelectedItem(SearchItemResult item)
{
    // The line is cleared before the item is set, so no observer sees both selected.
    m_cartService->selectedCartLine.setValue(nullptr);
    m_itemService->selectedItem.setValue(std::move(item));
}

void SalesTransactionController::startCheckout()
{
    // An empty cart is passed over without a message. For a line lacking its batch or serial
    // number, the opened line editor takes the place of one.
    if (currentTransaction().cart.isEmpty() || askForMissingBatchOrSerial()) {
        return;
    }
    if (!canProceedWithSalesPerson()) {
        runDetached(m_dialogs.showErrorDialog(translated("please_select_sales_person")));
        return;
    }
    const auto loaded = ensureState<LoadedState>();
    // The state and hasCheckedOut have to change together: the cart listener and
    // cancelCurrentOperation go by the flag, while cancelCheckout goes by the type of the state.
    setState(TransactionCheckoutState::copy(*loaded));
    currentTransaction().hasCheckedOut.setValue(true);
    Q_EMIT focusRequested(true);
}

// Returns true when checkout has to wait. Only the first incomplete line is selected, so with two
// such lines the second comes up at the next attempt. Returns and quotations are not checked.
bool SalesTransactionController::askForMissingBatchOrSerial()
{
    if (m_transactionType != TransactionType::Sales) {
        return false;
    }
    const auto &lines = currentTransaction().cart.lines();
    const auto missing = std::ranges::find_if(lines, [](const CartLinePtr &line) {
        const CartLineValues &values = line->values();
        const bool batchMissing = line->item().isBatchRequired && !values.batchCode;
        const bool serialMissing = line->item().isSerialRequired && !values.serialNumber;
        // Lines given by an offer never hold up the checkout. On other lines, one missing number
        // is enough, even if the other is there.
        return !values.isOfferLine && (batchMissing || serialMissing);
    });
    if (missing == lines.end()) {
        return false;
    }
    // Opened in its editor, as the item's line is when the item is added.
    m_itemService->selectedItem.setValue(std::nullopt);
    m_cartService->selectedCartLine.setValue(*missing);
    return true;
}

void SalesTransactionController::cancelCheckout()
{
    currentTransaction().hasCheckedOut.setValue(false);
    Q_EMIT focusRequested(false);
    // Any state other than checkout is left as it is; the flag and the focus have been given back
    // by then in either case.
    if (const auto checkout = std::dynamic_pointer_cast<TransactionCheckoutState>(state())) {
        setState(LoadedState::copy(*checkout));
    }
}

// Undoes all that is open in one call, not just the latest step: the checkout, the selected line
// and the selected item.
void SalesTransactionController::cancelCurrentOperation()
{
    if (currentTransaction().hasCheckedOut.value()) {
        cancelCheckout();
    }
    if (m_cartService->selectedCartLine.value()) {
        m_cartService->selectedCartLine.setValue(nullptr);
    }
    if (m_itemService->selectedItem.value()) {
        m_itemService->selectedItem.setValue(std::nullopt);
    }
}

// Listeners.

void SalesTransactionController::watchCart()
{
    // On the first call both handles are empty, and Qt's disconnect then does nothing. Later calls
    // need it, as watching the same cart twice would run the handlers twice for each change.
    disconnect(m_cartLinesListener);
    disconnect(m_cartTotalsListener);
    POSCart &cart = currentTransaction().cart;
    // Every change of lines, quantities, rates or discounts moves the totals.
    m_cartTotalsListener = connect(&cart, &POSCart::totalsChanged, this, [this] { m_validationSequence.cartChanged(); });
    m_cartLinesListener = connect(&cart, &POSCart::linesChanged, this, [this] {
        // With the last line gone there is nothing left to pay, so checkout ends. The flag keeps
        // cancelCheckout from running each time a cart is emptied outside checkout.
        if (currentTransaction().cart.isEmpty() && currentTransaction().hasCheckedOut.value()) {
            cancelCheckout();
        }
    });
}

// Marks the sale as not validated, clears the cart's fetched data and takes back the offers. It
// validates again only if the profile has validateOnChange and the sale is in LoadedState.
QCoro::Task<> SalesTransactionController::onTransactionChanged()
{
    // Told before the online check, so the sequence learns of changes to offline sales as well.
    m_validationSequence.cartChanged();
    SalesTransactionViewModel &transaction = currentTransaction();
    if (!transaction.isOnline()) {
        co_return;
    }
    validated.setValue(false);
    transaction.cart.clearFetchedData();
    if (resetOffersWhenTransactionChanged()) {
        // Validated as a change again once the notice was read and the offers' discounts are gone.
        co_return;
    }
    // An emptied cart has nothing to validate, and no customer question should pop up for it. A
    // quotation is validated by its own holder, as a quotation draft, never as a sales invoice.
    if (m_transactionType != TransactionType::Quotation && m_session->profileData().validateOnChange
        && std::dynamic_pointer_cast<LoadedState>(state()) && transaction.cart.isNotEmpty()) {
        co_await validate();
    }
}

// Returns true when the caller must stop because the notice is up, and false when the change can
// go on to validation.
bool SalesTransactionController::resetOffersWhenTransactionChanged()
{
    // A change while the notice is up waits for it too: its button takes the offers back and validates.
    if (m_offersNoticeUp) {
        return true;
    }
    // Has to be noted before clearOffers empties the list.
    const bool offersApplied = !m_appliedOffers.isEmpty();
    clearOffers();
    if (!offersApplied) {
        currentTransaction().cart.removeFreeOfferLines();
        return false;
    }
    // The user reads the notice before anything the offers gave goes; what the user gave stays.
    m_offersNoticeUp = true;
    const QPointer<SalesTransactionController> self(this);
    // The sale can be replaced while the notice is open. The callback compares this pointer with
    // the current transaction, so the discounts of a newer sale are left alone.
    const QPointer<SalesTransactionViewModel> transaction(&currentTransaction());
    m_dialogs.showResettingOffers([self, transaction] {
        if (!self) {
            return;
        }
        // Cleared before the event is fired, or the handler would find the notice still up and
        // never reach validation. It is cleared for a replaced sale too, so that the next one
        // isn't held back.
        self->m_offersNoticeUp = false;
        if (!transaction || &self->currentTransaction() != transaction) {
            return;
        }
        transaction->cart.resetOfferDiscounts();
        transaction->cart.removeFreeOfferLines();
        // Leads through onTransactionChanged once more. clearOffers has emptied the applied
        // offers, so unless others were applied meanwhile, no second notice appears.
        eventBus().fire(TransactionChangedEvent{});
    });
    return true;
}

void SalesTransactionController::clearOffers()
{
    m_offers.clear();
    m_appliedOffers.clear();
    Q_EMIT offersChanged();
}

QCoro::Task<> SalesTransactionController::showError(QString message) const
{
    m_logger.warning(message);
    co_await m_dialogs.showErrorDialog(std::move(message));
}

QCoro::Task<bool> SalesTransactionController::checkRight(QString code) const
{
    const bool granted = co_await m_userSession.checkTOTPFeature(std::move(code));
    co_return granted;
}

// The current sale as the cashier side sees it.

const POSProfileData &SalesTransactionController::profileData() const
{
    return m_session->profileData();
}

QString SalesTransactionController::shiftId() const
{
    return m_session->openShift().id;
}

POSCart &SalesTransactionController::cart()
{
    return currentTransaction().cart;
}

std::optional<POSCustomer> SalesTransactionController::customer() const
{
    return currentTransaction().selectedCustomer.value();
}

std::optional<QString> SalesTransactionController::invoiceId() const
{
    return currentTransaction().invoiceId.value();
}

void SalesTransactionController::updateInvoiceId(QString invoiceId)
{
    // The sale now stands for a document of the server (a loaded order): what was validated before was
    // another draft, and paying must first make this one's invoice.
    if (currentTransaction().invoiceId.value() != invoiceId) {
        validated.setValue(false);
    }
    m_session->updateInvoiceId(std::move(invoiceId));
}

std::optional<DraftInvoiceOut> SalesTransactionController::draftInvoice() const
{
    return currentTransaction().draftInvoice.value();
}

QList<LocalizedObject> SalesTransactionController::paymentMethods() const
{
    return loadedPayments(*ensureState<LoadedState>());
}

// Copies the method objects, so the returned list is a snapshot that later calls of
// updatePaymentAmount don't change.
QList<LocalizedObject> SalesTransactionController::loadedPayments(const LoadedState &loaded) const
{
    QList<LocalizedObject> methods;
    for (const auto &method : *loaded.paymentMethods) {
        methods.append(*method);
    }
    return methods;
}

QCoro::Task<> SalesTransactionController::clearCurrentTransactionAndReload()
{
    // The result of this overload is dropped here, while clearSaleForOrder hands it to its caller.
    co_await clearCurrentTransactionAndReload(false, std::nullopt, false, false);
}

QCoro::Task<bool> SalesTransactionController::clearSaleForOrder()
{
    co_return co_await clearCurrentTransactionAndReload(false, std::nullopt, true, true);
}

QCoro::Task<std::optional<POSItem>> SalesTransactionController::findItem(QString itemCode)
{
    co_return co_await m_itemService->getItemById(m_session->profileData().priceList, std::move(itemCode));
}

QCoro::Task<ApiResult<DraftInvoiceOut>> SalesTransactionController::validateForCashier(CashierValidationRequest request)
{
    // A copy, as the session can reload its profile while the validation is awaited. The customer
    // and invoice ids below are copies for the same reason: the sale may change meanwhile.
    const POSProfileData profile = m_session->profileData();
    ValidateTransactionOptions options;
    options.isReadyToPay = true;
    options.requestApproval = request.requestApproval;
    options.requestPrepayment = request.requestPrepayment;
    options.dueDate = m_dueDate;
    options.salesPersons = salesPersonsIn();
    const QString customerId = currentTransaction().selectedCustomerId();
    const std::optional<QString> draftInvoiceId = currentTransaction().invoiceId.value();
    co_return co_await m_transactionManager->validateTransaction(
        profile.allowSupervisorToBypassInvoiceGrandTotalDiscount, profile.currency.id, customerId, draftInvoiceId,
        request.isReturn, true, shiftId(), std::move(request.paymentMethods), currentTransaction().cart,
        std::move(options));
}

QCoro::Task<QString> SalesTransactionController::createTransaction(POSTransaction transaction)
{
    co_return co_await m_transactionManager->createTransaction(std::move(transaction));
}

QCoro::Task<> SalesTransactionController::markNonDraft(QString transactionId)
{
    co_await m_transactionManager->markNonDraft(std::move(transactionId));
}

QCoro::Task<> SalesTransactionController::markSyncedOrSubmitted(QString transactionId, QDateTime time)
{
    co_await m_transactionManager->markSyncedOrSubmitted(std::move(transactionId), std::move(time));
}

QCoro::Task<bool> SalesTransactionController::addPaymentEntry(POSPaymentEntry entry)
{
    co_return co_await m_transactionManager->addPaymentEntry(std::move(entry));
}

QList<SalesPersonIn> SalesTransactionController::salesPersonsIn() const
{
    // The list holds one entry at most, as a sale has a single selected person; with nobody
    // selected it is empty.
    if (const auto &salesPerson = m_selectedSalesPerson.value()) {
        return {SalesPersonIn{salesPerson->id, 100}};
    }
    return {};
}

std::optional<QString> SalesTransactionController::tryGetOrderId() const
{
    if (!m_cashier) {
        return std::nullopt;
    }
    const CashierState &cashier = m_cashier->state();
    // An order that came from an approval counts as none here, even though its details are loaded.
    if (cashier.isOrderFromApproval || !cashier.orderDetails) {
        return std::nullopt;
    }
    return cashier.orderDetails->id;
}

bool SalesTransactionController::isTransactionTypeSelected() const
{
    // A screen without a cashier side has no payment kind to choose.
    return !m_cashier || m_cashier->state().selectedTransactionType.has_value();
}

bool SalesTransactionController::isCreditFacility() const
{
    // While no type is chosen, the empty optional compares unequal, so the answer is false, as it
    // is without a cashier side.
    return m_cashier
        && m_cashier->state().selectedTransactionType == CashierEnums::SalesTransactionType::creditFacility;
}
