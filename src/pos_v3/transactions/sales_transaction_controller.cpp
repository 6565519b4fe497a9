#include "sales_transaction_controller.h"

#include "configuration/connectivity/app_offline_controller.h"
#include "pos_v3/managers/pos_session_manager.h"
#include "pos_v3/managers/pos_transaction_manager.h"
#include "pos_v3/pos_session.h"
#include "pos_v3/pos_sync_transaction_controller.h"
#include "pos_v3/sales_transaction_view_model.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/services/customer_service.h"
#include "pos_v3/services/item_service.h"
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

    // The state belongs to the view model; a fresh controller starts from loading whatever it holds.
    m_logger.info(QStringLiteral("Initial state: LoadingState"));
    currentTransaction().state.setValue(std::make_shared<LoadingState>());

    // The watched cart goes with its view model, so a replaced transaction is watched anew.
    watchCart();
    connect(m_session.get(), &POSSession::currentTransactionChanged, this, [this] {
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
    POSCart &cart = currentTransaction().cart;
    m_cartLinesListener = connect(&cart, &POSCart::linesChanged, this, [this] {
        if (currentTransaction().cart.isEmpty() && currentTransaction().hasCheckedOut.value()) {
            cancelCheckout();
        }
    });
}

void SalesTransactionController::onTransactionChanged()
{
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
