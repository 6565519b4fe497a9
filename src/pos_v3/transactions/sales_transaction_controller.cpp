#include "sales_transaction_controller.h"

#include "app/app_dialogs.h"
#include "app/app_localizations.h"
#include "configuration/connectivity/app_offline_controller.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/pos_session.h"
#include "pos_v3/pos_sync_transaction_controller.h"
#include "pos_v3/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/services/item_service.h"
#include "pos_v3/services/offer_service.h"
#include "pos_v3/transactions/pos_events.h"

#include <QScopeGuard>

#include <chrono>

using namespace std::chrono_literals;

SalesTransactionController::SalesTransactionController(std::shared_ptr<POSSession> session, TransactionType transactionType,
                                                       UserSessionData userSession, AppOfflineController &offlineController,
                                                       CartServiceDialogs &cartDialogs, CustomerDialogs &customerDialogs,
                                                       QObject *parent)
    : StateControllerBase(parent)
    , m_logger(makeLogger(QStringLiteral("SalesTransactionController")))
    , m_transactionType(transactionType)
    , m_userSession(std::move(userSession))
    , m_offlineController(offlineController)
    , m_session(std::move(session))
    , m_operationMode(getOperationMode(m_session->openShift().profile))
{
    m_syncController = std::make_unique<POSSyncTransactionController>(m_session, 10s, m_userSession, m_offlineController);
    m_transactionManager = std::make_unique<POSTransactionManager>(*m_session, m_userSession);
    m_customerService = std::make_unique<CustomerService>(*m_session, m_transactionType, m_userSession, customerDialogs);
    m_itemService = std::make_unique<ItemService>(*m_session, m_transactionType, m_userSession);
    m_cartService = std::make_unique<CartService>(*m_session, cartDialogs);
    m_offerService = std::make_unique<OfferService>(QList<Offer>{}, m_userSession.site, m_userSession.token);

    // The state belongs to the view model; a fresh controller starts from loading whatever it holds.
    m_logger.info(QStringLiteral("Initial state: LoadingState"));
    currentTransaction().state.setValue(std::make_shared<LoadingState>());

    // The watched cart goes with its view model, so a replaced transaction is watched anew.
    watchCart();
    connect(m_session.get(), &POSSession::currentTransactionChanged, this, [this] {
        m_validationSequence.cartChanged();
        watchCart();
        Q_EMIT stateChanged();
    });
    connect(&m_offlineController, &AppOfflineController::onlineChanged, this, [this] {
        if (!m_offlineController.online()) {
            m_itemService->toggleSyncData(false);
        } else if (std::dynamic_pointer_cast<LoadedState>(state())) {
            m_itemService->toggleSyncData(true);
        }
    });
    m_transactionChangedSubscription =
        eventBus().subscribe<TransactionChangedEvent>([this](const TransactionChangedEvent &) { onTransactionChanged(); });
}

SalesTransactionController::~SalesTransactionController()
{
    m_itemService->toggleSyncData(false);
    disconnect(m_cartLinesListener);
    disconnect(m_cartTotalsListener);
    m_transactionChangedSubscription.cancel();
    m_syncController->dispose();
    m_session->resetCurrentTransaction(currentTransaction().isOnline());
}

const std::shared_ptr<TransactionBaseState> &SalesTransactionController::state() const
{
    return currentTransaction().state.value();
}

SalesTransactionViewModel &SalesTransactionController::currentTransaction() const
{
    return m_session->currentTransaction();
}

POSDatabaseController &SalesTransactionController::dbController() const
{
    return m_session->dbController();
}

void SalesTransactionController::setState(std::shared_ptr<TransactionBaseState> newState)
{
    m_logger.info(QStringLiteral("State transition: ") + state()->typeName() + QStringLiteral(" -> ") + newState->typeName());
    currentTransaction().state.setValue(std::move(newState));
    Q_EMIT stateChanged();
}

QCoro::Task<> SalesTransactionController::load()
{
    if (!std::dynamic_pointer_cast<LoadingState>(state())) {
        setState(std::make_shared<LoadingState>());
    }
    state()->busy->setValue(true);
    // Whatever state is current at the end is the one shown busy, also when loading fails.
    const auto clearBusy = qScopeGuard([this] { state()->busy->setValue(false); });

    if (!co_await m_session->reloadProfileData()) {
        auto missing = std::make_shared<LoadingState>();
        missing->errorMessage->setValue(QStringLiteral("POS Profile not found"));
        setState(missing);
        co_return;
    }
    co_await loadSalesPersons();
    co_await m_customerService->reload();
    const POSProfileData &profile = m_session->profileData();
    SalesTransactionViewModel &transaction = currentTransaction();
    transaction.initFromProfile(profile);
    m_itemService->toggleSyncData(true);
    setState(std::make_shared<LoadedState>(profile, transaction.paymentMethods));
    m_customerService->setDefaultCustomer();
    co_await m_customerService->setCustomerBalance();
}

QCoro::Task<> SalesTransactionController::loadSalesPersons()
{
    salesPersons.setValue(co_await m_transactionManager->getSalesPersons());
}

void SalesTransactionController::startCheckout()
{
    const auto loaded = ensureState<LoadedState>();
    if (currentTransaction().cart.isEmpty() || !canProceedWithSalesPerson()) {
        return;
    }
    setState(TransactionCheckoutState::copy(*loaded));
    currentTransaction().hasCheckedOut.setValue(true);
}

void SalesTransactionController::cancelCheckout()
{
    const auto checkout = ensureState<TransactionCheckoutState>();
    setState(LoadedState::copy(*checkout));
    currentTransaction().hasCheckedOut.setValue(false);
}

bool SalesTransactionController::showSalesPerson() const
{
    return m_session->profileData().allowUserToAddSalesPersonOnTransaction && !isCashier();
}

bool SalesTransactionController::canProceedWithSalesPerson() const
{
    const POSProfileData &profile = m_session->profileData();
    if (!profile.allowUserToAddSalesPersonOnTransaction) {
        return true;
    }
    return !(profile.requireSalesPersonOnTransaction && !selectedSalesPerson.value());
}

bool SalesTransactionController::canValidate() const
{
    const POSCart &cart = currentTransaction().cart;
    return currentTransaction().isOnline() && !validated.value() && cart.isNotEmpty() && !cart.allItemsFree();
}

void SalesTransactionController::watchCart()
{
    disconnect(m_cartLinesListener);
    disconnect(m_cartTotalsListener);
    POSCart &cart = currentTransaction().cart;
    // Every change of lines, quantities, rates or discounts moves the totals.
    m_cartTotalsListener = connect(&cart, &POSCart::totalsChanged, this, [this] { m_validationSequence.cartChanged(); });
    m_cartLinesListener = connect(&cart, &POSCart::linesChanged, this, [this] {
        if (currentTransaction().cart.isEmpty() && currentTransaction().hasCheckedOut.value()) {
            cancelCheckout();
        }
    });
}

void SalesTransactionController::onTransactionChanged()
{
    m_validationSequence.cartChanged();
    SalesTransactionViewModel &transaction = currentTransaction();
    if (!transaction.isOnline()) {
        return;
    }
    transaction.cart.removeFreeOfferLines();
    clearOffers();
    validated.setValue(false);
    transaction.cart.clearFetchedData();
}

void SalesTransactionController::clearOffers()
{
    m_offers.clear();
    m_appliedOffers.clear();
    Q_EMIT offersChanged();
}

QCoro::Task<> SalesTransactionController::validate()
{
    const auto loaded = ensureState<LoadedState>();
    loaded->validating->setValue(true);
    const auto clearValidating = qScopeGuard([loaded] { loaded->validating->setValue(false); });

    AppLocalizations &localizations = *AppLocalizations::instance();
    if (!currentTransaction().selectedCustomer.value()) {
        co_await showError(localizations.translate(QStringLiteral("select_customer_first")));
        co_return;
    }
    if (!canProceedWithSalesPerson()) {
        co_await showError(localizations.translate(QStringLiteral("please_select_sales_person")));
        co_return;
    }
    if (currentTransaction().cart.isEmpty()) {
        co_return;
    }

    const POSProfileData profile = m_session->profileData();
    QList<LocalizedObject> payments;
    for (const auto &method : *loaded->paymentMethods) {
        payments.append(*method);
    }
    ValidateTransactionOptions options;
    options.isReadyToPay = false;
    if (const auto &salesPerson = selectedSalesPerson.value()) {
        options.salesPersons = {SalesPersonIn{salesPerson->id, 100}};
    }
    options.timeoutDuration = 30s;
    const quint64 ticket = m_validationSequence.begin();
    auto result = co_await m_transactionManager->validateTransaction(
        profile.allowSupervisorToBypassInvoiceGrandTotalDiscount, profile.currency.id,
        currentTransaction().selectedCustomerId(), currentTransaction().invoiceId.value(),
        m_transactionType == TransactionType::Returns, false, m_session->openShift().id, payments,
        currentTransaction().cart, std::move(options));
    // The cart (or the whole transaction) may have changed while the request was on its way.
    if (!m_validationSequence.isCurrent(ticket)) {
        m_logger.info(QStringLiteral("Dropped a validation answer for an older cart"));
        co_return;
    }
    if (!result) {
        co_await showError(result.error().message);
        co_return;
    }
    const DraftInvoiceOut invoice = std::move(result->data);
    SalesTransactionViewModel &transaction = currentTransaction();
    validated.setValue(true);
    transaction.draftInvoice.setValue(invoice);
    takeOverOffers(invoice.offers);
    if (SalesTransactionRules::lowersMaxDiscount(transaction.cart.total(), transaction.maxDiscountPercent.value(),
                                                 transaction.maxDiscountAmount.value(),
                                                 invoice.maxGrandTotalDiscountPercent,
                                                 invoice.maxGrandTotalDiscountAmount)) {
        transaction.approvedDiscountAmount.setValue(0);
        transaction.isDiscountApproved.setValue(false);
    }
    transaction.maxDiscountPercent.setValue(std::abs(invoice.maxGrandTotalDiscountPercent));
    transaction.maxDiscountAmount.setValue(std::abs(invoice.maxGrandTotalDiscountAmount));

    QHash<QString, POSItem> items;
    for (const auto &entry : invoice.items) {
        if (items.contains(entry.id)) {
            continue;
        }
        if (auto item = co_await m_itemService->getItemById(profile.priceList, entry.id)) {
            items.insert(entry.id, *std::move(item));
        }
    }
    if (!m_validationSequence.isCurrent(ticket)) {
        m_logger.info(QStringLiteral("Dropped a validation answer for an older cart"));
        co_return;
    }
    const auto rebuilt =
        SalesTransactionRules::rebuildLinesFromDraftInvoice(invoice, transaction.cart.lines(), items, profile);
    if (!rebuilt.missingItems.isEmpty()) {
        validated.setValue(false);
        const QStringList missingItem(rebuilt.missingItems.constFirst());
        QString message = localizations.valueOfFormat(QStringLiteral("item_not_found_format"), missingItem);
        co_await showError(std::move(message));
        co_return;
    }
    validated.setValue(SalesTransactionRules::takeOverDraftInvoice(transaction.cart, invoice, rebuilt));
    transaction.updateInvoiceId(invoice.invoiceId);
}

void SalesTransactionController::takeOverOffers(const QList<OfferOut> &serverOffers)
{
    m_offers.clear();
    for (const auto &offer : serverOffers) {
        m_offers.append(offer.toDomain());
    }
    m_offerService->updateAvailableOffers(m_offers);
    m_appliedOffers = m_offerService->getAppliedOffers();
    Q_EMIT offersChanged();
}

QCoro::Task<> SalesTransactionController::showError(QString message) const
{
    m_logger.warning(message);
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(std::move(message));
    }
}
