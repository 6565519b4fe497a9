#pragma once

#include "api/models/titled_item.h"
#include "app/event_bus.h"
#include "app/logging.h"
#include "app/state_controller.h"
#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/transactions/sales_transaction_rules.h"
#include "pos_v3/transactions/sales_transaction_states.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>

#include <memory>
#include <optional>

class AppOfflineController;
class CartService;
class CartServiceDialogs;
class CustomerDialogs;
class CustomerService;
class ItemService;
class OfferService;
class POSDatabaseController;
class POSSession;
class POSSyncTransactionController;
class POSTransactionManager;
class SalesTransactionViewModel;

/**
 * @class SalesTransactionController
 * The controller of one sales or returns screen. Its state lives in the session's current view model,
 * so whatever replaces the view model (a cleared or resumed transaction) replaces the state with it.
 * It owns the services the screen works through and follows the cart, the online flag and the bus.
 */
class SalesTransactionController : public StateControllerBase
{
    Q_OBJECT

public:
    /// std::invalid_argument "Invalid operation mode" when the profile's user is neither cashier nor
    /// sales person.
    SalesTransactionController(std::shared_ptr<POSSession> session, TransactionType transactionType,
                               UserSessionData userSession, AppOfflineController &offlineController,
                               CartServiceDialogs &cartDialogs, CustomerDialogs &customerDialogs,
                               QObject *parent = nullptr);
    ~SalesTransactionController() override;

    [[nodiscard]] const std::shared_ptr<TransactionBaseState> &state() const;
    [[nodiscard]] SalesTransactionViewModel &currentTransaction() const;
    [[nodiscard]] POSDatabaseController &dbController() const;
    [[nodiscard]] TransactionType transactionType() const { return m_transactionType; }
    [[nodiscard]] PosEnums::SalesOperationMode operationMode() const { return m_operationMode; }

    /// Logs "State transition: A -> B" and stores the state in the current view model.
    void setState(std::shared_ptr<TransactionBaseState> newState);
    /// The current state when it is a T (or one of its kinds); otherwise the error dialog and
    /// UnexpectedStateError "Unexpected state. Expected T but got U".
    template<typename T>
    std::shared_ptr<T> ensureState() const
    {
        if (auto current = std::dynamic_pointer_cast<T>(state())) {
            return current;
        }
        failUnexpectedState(QStringLiteral("Unexpected state. Expected ") + expectedName<T>() + QStringLiteral(" but got ")
                            + state()->typeName());
    }

    /// Reloads the profile and fills a loaded state with its payment methods, the sales persons, the
    /// default customer and its balance; without a profile the state stays loading with
    /// "POS Profile not found".
    QCoro::Task<> load();
    QCoro::Task<> loadSalesPersons();
    void selectSalesPerson(std::optional<TitledItem> salesPerson) { selectedSalesPerson.setValue(std::move(salesPerson)); }
    void startCheckout();
    void cancelCheckout();

    [[nodiscard]] bool isSimplePOS() const { return m_operationMode == PosEnums::SalesOperationMode::SimplePOS; }
    [[nodiscard]] bool isCashier() const { return m_operationMode == PosEnums::SalesOperationMode::Cashier; }
    [[nodiscard]] bool isSalesUser() const { return m_operationMode == PosEnums::SalesOperationMode::Sales; }
    [[nodiscard]] bool isCashierAndSales() const { return m_operationMode == PosEnums::SalesOperationMode::CashierAndSales; }
    [[nodiscard]] bool canCheckOut() const { return isSimplePOS() || isCashier() || isCashierAndSales(); }
    [[nodiscard]] bool showPOSItem() const { return isSalesUser() || isSimplePOS(); }
    [[nodiscard]] bool showSalesPerson() const;
    [[nodiscard]] bool canProceedWithSalesPerson() const;
    [[nodiscard]] bool canValidate() const;
    /// Sends the cart to the server as a draft invoice and takes over its lines, offers, totals and
    /// maximum discounts. An answer that arrives after the cart changed or a later validation was
    /// sent is dropped; on a failure the cart stays as it was. Requires a state of the loaded family.
    QCoro::Task<> validate();

    [[nodiscard]] CartService &cartService() const { return *m_cartService; }
    [[nodiscard]] ItemService &itemService() const { return *m_itemService; }
    [[nodiscard]] CustomerService &customerService() const { return *m_customerService; }
    [[nodiscard]] POSTransactionManager &transactionManager() const { return *m_transactionManager; }
    [[nodiscard]] POSSyncTransactionController &syncController() const { return *m_syncController; }

    /// The offers the server proposes for the transaction, and the applied ones among them.
    [[nodiscard]] const QList<Offer> &offers() const { return m_offers; }
    [[nodiscard]] const QList<Offer> &appliedOffers() const { return m_appliedOffers; }
    Observable<QList<TitledItem>> salesPersons;
    Observable<std::optional<TitledItem>> selectedSalesPerson;
    /// The current cart was validated by the server and has not changed since.
    Observable<bool> validated{false};

Q_SIGNALS:
    void offersChanged();

private:
    template<typename T>
    static QString expectedName()
    {
        if constexpr (std::is_same_v<T, LoadedState>) {
            return QStringLiteral("LoadedState");
        } else if constexpr (std::is_same_v<T, TransactionCheckoutState>) {
            return QStringLiteral("TransactionCheckoutState");
        } else if constexpr (std::is_same_v<T, TransactionCreatedState>) {
            return QStringLiteral("TransactionCreatedState");
        } else {
            return QStringLiteral("TransactionSubmittedState");
        }
    }

    void watchCart();
    void onTransactionChanged();
    void clearOffers();
    void takeOverOffers(const QList<OfferOut> &serverOffers);
    QCoro::Task<> showError(QString message) const;

    Logger m_logger;
    TransactionType m_transactionType;
    UserSessionData m_userSession;
    AppOfflineController &m_offlineController;
    std::shared_ptr<POSSession> m_session;
    PosEnums::SalesOperationMode m_operationMode;
    std::unique_ptr<POSSyncTransactionController> m_syncController;
    std::unique_ptr<POSTransactionManager> m_transactionManager;
    std::unique_ptr<CustomerService> m_customerService;
    std::unique_ptr<ItemService> m_itemService;
    std::unique_ptr<CartService> m_cartService;
    std::unique_ptr<OfferService> m_offerService;
    SalesTransactionRules::ValidationSequence m_validationSequence;
    QList<Offer> m_offers;
    QList<Offer> m_appliedOffers;
    QMetaObject::Connection m_cartLinesListener;
    QMetaObject::Connection m_cartTotalsListener;
    EventSubscription m_transactionChangedSubscription;
};
