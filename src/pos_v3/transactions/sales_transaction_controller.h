#pragma once

#include "api/models/titled_item.h"
#include "app/core/event_bus.h"
#include "app/core/logging.h"
#include "app/core/state_controller.h"
#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/transactions/cashier/cashier_sale.h"
#include "pos_v3/transactions/paging_controller.h"
#include "pos_v3/transactions/sales_transaction_rules.h"
#include "pos_v3/transactions/sales_transaction_states.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMetaObject>

#include <memory>
#include <optional>

class AppOfflineController;
class CartService;
class CartServiceDialogs;
class CashierCubit;
class CustomerDialogs;
class CustomerService;
class ItemService;
class OfferService;
class POSDatabaseController;
class POSSession;
class POSSyncTransactionController;
class POSTransactionManager;
class PrinterService;
class SalesTransactionDialogs;
class SalesTransactionViewModel;
class StreamFileClient;

/**
 * @class SalesTransactionController
 * The controller of one sales or returns screen. Its state lives in the session's current view model,
 * so whatever replaces the view model (a cleared or resumed transaction) replaces the state with it.
 * It owns the services the screen works through, follows the cart, the online flag and the bus, and
 * takes a sale from its first line through validation, the local checks, storage and submission to
 * its receipt. It is also the cashier side's view of the current sale.
 */
class SalesTransactionController : public StateControllerBase, public CashierSale
{
    Q_OBJECT

public:
    /// What the screen lends the controller for its life.
    struct Services {
        AppOfflineController &offlineController;
        CartServiceDialogs &cartDialogs;
        CustomerDialogs &customerDialogs;
        SalesTransactionDialogs &dialogs;
        PrinterService &printerService;
    };

    /// std::invalid_argument "Invalid operation mode" when the profile's user is neither cashier nor
    /// sales person.
    SalesTransactionController(std::shared_ptr<POSSession> session, TransactionType transactionType,
                               UserSessionData userSession, Services services, QObject *parent = nullptr);
    ~SalesTransactionController() override;

    [[nodiscard]] const std::shared_ptr<TransactionBaseState> &state() const;
    [[nodiscard]] SalesTransactionViewModel &currentTransaction() const;
    [[nodiscard]] POSDatabaseController &dbController() const;
    [[nodiscard]] TransactionType transactionType() const { return m_transactionType; }
    [[nodiscard]] PosEnums::SalesOperationMode operationMode() const override { return m_operationMode; }
    /// The signed-in user, whose feature gate decides the supervisor's rights.
    [[nodiscard]] const UserSessionData &userSession() const { return m_userSession; }
    /// The screen's cashier side, read for the transaction type, the loaded order and the discount right.
    void setCashier(const CashierCubit *cashier) { m_cashier = cashier; }
    /// Set by the screen while its cart may not change (a read-only held sale resumed, a prepaid order or
    /// a credit-approval invoice loaded): no item is added to it then, whoever asks.
    void setCartReadOnly(bool readOnly) { m_cartReadOnly = readOnly; }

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

    // Set-up.
    /// Reloads the profile and fills a loaded state with its payment methods, the sales persons, the
    /// default customer and its balance; without a profile the state stays loading with
    /// "POS Profile not found".
    QCoro::Task<> load();
    /// The reason the profile cannot sell ("pos_no_payment_methods", "pos_no_print_format",
    /// "unsupported_print_format", translated), or none.
    [[nodiscard]] static std::optional<QString> validateMasterData(const POSProfileData &profile);

    // Rules the screens read.
    [[nodiscard]] bool isSimplePOS() const { return m_operationMode == PosEnums::SalesOperationMode::SimplePOS; }
    [[nodiscard]] bool isCashier() const { return m_operationMode == PosEnums::SalesOperationMode::Cashier; }
    [[nodiscard]] bool isSalesUser() const { return m_operationMode == PosEnums::SalesOperationMode::Sales; }
    [[nodiscard]] bool isCashierAndSales() const { return m_operationMode == PosEnums::SalesOperationMode::CashierAndSales; }
    [[nodiscard]] bool canCheckOut() const { return isSimplePOS() || isCashier() || isCashierAndSales(); }
    [[nodiscard]] bool showPOSItem() const { return isSalesUser() || isSimplePOS(); }
    [[nodiscard]] bool showSalesPerson() const;
    [[nodiscard]] bool canProceedWithSalesPerson() const;
    [[nodiscard]] bool canValidate() const;
    [[nodiscard]] bool allowPickingLocation() const override;
    [[nodiscard]] bool showQuotation() const;
    [[nodiscard]] bool showApprovalDiscount() const;
    [[nodiscard]] bool showOverDueTransactions() const;
    [[nodiscard]] bool disableShowOffersButton() const;
    /// A cart line or an item is selected: the escape key clears it before the screen may close.
    [[nodiscard]] bool disableBackButton() const;
    [[nodiscard]] QString clearAndReloadLabel() const;
    /// Requires a loaded state. Without a company credit limit (and unless the profile asks approval
    /// for such customers) it shows "no_customer_credit_limit" and yields false.
    [[nodiscard]] bool customerHasEnoughCredit();
    /// A line discount may be given: no order is loaded into the cashier and the user sells.
    [[nodiscard]] bool allowDiscount() const;
    /// The profile forces online work and the device has no connection: the portrait screen shows the
    /// no-internet pop-up instead of an item's or a line's details.
    [[nodiscard]] bool offlineWhileForcedOnline() const;

    // Server validation and offers.
    /// Sends the cart to the server as a draft invoice and takes over its lines, offers, totals and
    /// maximum discounts. An answer that arrives after the cart changed or a later validation was
    /// sent is dropped; on a failure the cart stays as it was. Requires a state of the loaded family.
    QCoro::Task<> validate();
    /// The highest transaction discount allowed now.
    [[nodiscard]] double computeMaxDiscount() const;
    /// Sends the user's offer choices, then validates again in every case.
    QCoro::Task<> updateOfferStatus();
    /// Flips the offer's selection; yields the new value.
    bool updateOfferApplied(qsizetype index);
    void clearOffers();

    // Local checks, creation, submission and printing.
    /// Checks the sale, stores it and submits it at once. Requires a state of the loaded family.
    QCoro::Task<> createTransaction();
    /// Sends the stored sale (online) or releases it to the synchronisation (offline); also the retry
    /// of a failed submission. Requires a TransactionCreatedState.
    QCoro::Task<> submitTransaction();
    QCoro::Task<> printReceipt(bool isFirstPrint = true);
    QCoro::Task<bool> printTransactionReceipt(std::shared_ptr<TransactionSubmittedState> submitted,
                                              std::optional<QString> path);
    QCoro::Task<bool> printDeliveryNote();
    QCoro::Task<> validateStateAndPrint();
    /// Starts the next transaction and reads its customer's balance; asks first when the current one holds
    /// anything. True when cleared.
    QCoro::Task<bool> clearCurrentTransactionAndReload(bool clearHeld, std::optional<bool> isOnline = std::nullopt,
                                                       bool showAlterDialog = true,
                                                       bool warnAboutNonEmptyTransaction = true);

    // Payments.
    [[nodiscard]] const PaymentMethodList &payments() const;
    void selectPaymentMethod(const PaymentMethodPtr &method);
    [[nodiscard]] double totalPaymentsAmount() const;
    /// Proposes the outstanding amount once per loaded state, while nothing is entered.
    void assignTotalGrandToSelectedPaymentMethod();
    /// Adds what is still unpaid to the selected method.
    void assignRemainingToSelectedPaymentMethod();
    void updatePaymentAmount(double amount);

    // Customer, sales person, due date.
    QCoro::Task<> updateCustomer(std::optional<POSCustomer> customer) override;
    QCoro::Task<> loadSalesPersons();
    /// The sales person titled so, or none.
    void selectSalesPerson(const QString &title);
    void updateSalesPerson(TitledItem salesPerson) override;
    void clearSelectedSalesPerson();
    QCoro::Task<> selectDueDate();

    // Held transactions, master data, online mode.
    /// Replaces the current transaction by a held one and deletes the held row once all its lines loaded.
    QCoro::Task<> resumeHeldTransaction(POSTransaction transaction);
    QCoro::Task<> reloadMasterData(bool forceFullReload = false);
    /// Starts the next transaction in the other mode (asking first when the current one holds anything).
    QCoro::Task<> toggleOnlineMode();
    /// True while online; offline it shows the message with the switch online and yields false.
    QCoro::Task<bool> onlineOnlyGuard(QString message);

    // Item list and checkout.
    [[nodiscard]] PosEnums::ItemListMode itemListMode() const { return m_itemListMode; }
    [[nodiscard]] PagingController<SearchItemResult> &pagingController() const { return *m_pagingController; }
    /// Six items on one page, for the portrait screen.
    void useLimitedItemList();
    /// Adds the item to the cart; refused by `refuseItem`.
    QCoro::Task<> addItemToCart(SearchItemResult item);
    /// While the sale takes no item (stored or submitted, without a customer, its cart read-only), says why
    /// in a toast and answers true; false, saying nothing, while it takes one.
    bool refuseItem();
    void autoAddItemToCart(const QList<SearchItemResult> &page, int pageKey);
    void updateSelectedItem(SearchItemResult item);
    /// Opens the payment; a line still missing its batch or serial is asked for first.
    void startCheckout();
    void cancelCheckout();
    /// The escape key: leaves checkout, then clears the selected line and item.
    void cancelCurrentOperation();

    [[nodiscard]] CartService &cartService() const { return *m_cartService; }
    [[nodiscard]] ItemService &itemService() const { return *m_itemService; }
    [[nodiscard]] CustomerService &customerService() const { return *m_customerService; }
    [[nodiscard]] POSTransactionManager &transactionManager() const { return *m_transactionManager; }
    [[nodiscard]] POSSyncTransactionController &syncController() const { return *m_syncController; }

    // The current sale as the cashier side sees it.
    [[nodiscard]] const POSProfileData &profileData() const override;
    [[nodiscard]] QString shiftId() const override;
    [[nodiscard]] QString userId() const override { return m_userSession.userId; }
    [[nodiscard]] QString token() const override { return m_userSession.token; }
    [[nodiscard]] POSSession &session() const { return *m_session; }
    [[nodiscard]] std::shared_ptr<POSSession> sharedSession() const { return m_session; }
    [[nodiscard]] POSCart &cart() override;
    [[nodiscard]] std::optional<POSCustomer> customer() const override;
    [[nodiscard]] std::optional<QString> invoiceId() const override;
    void updateInvoiceId(QString invoiceId) override;
    [[nodiscard]] std::optional<DraftInvoiceOut> draftInvoice() const override;
    [[nodiscard]] QList<LocalizedObject> paymentMethods() const override;
    [[nodiscard]] std::optional<TitledItem> selectedSalesPerson() const override { return m_selectedSalesPerson.value(); }
    [[nodiscard]] std::optional<QString> dueDate() const override { return dueDateText.value(); }
    QCoro::Task<> setCustomerWithBalance(POSCustomer customer) override;
    QCoro::Task<> clearCurrentTransactionAndReload() override;
    QCoro::Task<bool> clearSaleForOrder() override;
    void resetOffers() override { clearOffers(); }
    /// A line of the sale whose item needs a batch or serial it lacks (one that came with a loaded
    /// quotation or order) is opened in its editor, which asks for it; true when one was.
    bool askForMissingBatchOrSerial() override;
    QCoro::Task<std::optional<POSItem>> findItem(QString itemCode) override;
    QCoro::Task<ApiResult<DraftInvoiceOut>> validateForCashier(CashierValidationRequest request) override;
    QCoro::Task<QString> createTransaction(POSTransaction transaction) override;
    QCoro::Task<> markNonDraft(QString transactionId) override;
    QCoro::Task<> markSyncedOrSubmitted(QString transactionId, QDateTime time) override;
    QCoro::Task<bool> addPaymentEntry(POSPaymentEntry entry) override;
    [[nodiscard]] PrinterService &printerService() override { return m_printerService; }

    /// The offers the server proposes for the transaction, and the applied ones among them.
    [[nodiscard]] const QList<Offer> &offers() const { return m_offers; }
    [[nodiscard]] const QList<Offer> &appliedOffers() const { return m_appliedOffers; }
    Observable<QList<TitledItem>> salesPersons;
    /// The current cart was validated by the server and has not changed since.
    Observable<bool> validated{false};
    /// Stored with the transaction, for a later look at it.
    Observable<bool> needsReview{false};
    /// A search with a single hit on its first page adds that item at once.
    Observable<bool> autoAddSingleResult{false};
    Observable<QString> searchText;
    Observable<QString> notes;
    Observable<QString> salesPersonText;
    /// The chosen due date as "yyyy-MM-dd", or as the server wrote it.
    Observable<QString> dueDateText;
    [[nodiscard]] QDateTime chosenDueDate() const { return m_dueDate; }
    [[nodiscard]] QDateTime minimumDueDate() const { return m_minimumDueDate; }
    /// The server forbids changing the due date.
    [[nodiscard]] bool dueDateReadOnly() const { return m_dueDateReadOnly; }

Q_SIGNALS:
    void offersChanged();
    void paymentsChanged();
    /// The screen gives the focus to the payment amount (true) or back to the screen's keys (false).
    void focusRequested(bool amountField);

private:
    /// The text of a translation key.
    static QString translated(const char *key);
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
    QCoro::Task<> onTransactionChanged();
    /// Empties the offers and their lines; with offers applied the user is told first, and the line and
    /// transaction discounts go back to the user's own only then. True while that notice is up.
    bool resetOffersWhenTransactionChanged();
    void takeOverOffers(const QList<OfferOut> &serverOffers);
    void makePagingController(int pageSize, bool singlePage);
    QCoro::Task<QList<SearchItemResult>> fetchItemPage(int offset, int pageSize, bool singlePage);
    void refreshItems();
    /// Sales persons, customers and a fresh loaded state of the reloaded profile with its default customer.
    QCoro::Task<> enterLoadedState();
    /// A loading state saying "POS Profile not found".
    void setProfileMissing();
    QCoro::Task<> showError(QString message) const;
    QCoro::Task<> showOfflineOrError(const ApiFailure &failure);
    /// The error of an online-only step, offering the switch offline unless the profile forces online mode.
    QCoro::Task<> showOfflineOrErrorDialog(QString message, std::optional<QString> errorCode);
    QCoro::Task<bool> checkRight(QString code) const;

    [[nodiscard]] std::optional<QString> tryGetOrderId() const;
    [[nodiscard]] bool isTransactionTypeSelected() const;
    [[nodiscard]] bool isCreditFacility() const;
    [[nodiscard]] QList<SalesPersonIn> salesPersonsIn() const;
    [[nodiscard]] QList<LocalizedObject> loadedPayments(const LoadedState &state) const;

    QCoro::Task<bool> validateTransaction(std::shared_ptr<LoadedState> loaded);
    /// The approval request of a submission the server holds back; false keeps the pop-up open.
    QCoro::Task<bool> sendForApproval(std::shared_ptr<TransactionCreatedState> created, QDateTime started);
    /// Hands the stored sale to the synchronisation: the offline road, also after a failed online try.
    QCoro::Task<> submitStoredSaleOffline(std::shared_ptr<TransactionCreatedState> created);
    /// Stock and balance refreshed, then the receipt printed or the screen cleared.
    QCoro::Task<> finishSubmission(bool printAfterwards);
    QCoro::Task<ApiResult<DraftInvoiceOut>> validateForSubmission(const TransactionCreatedState &created,
                                                                  bool requestApproval);
    QCoro::Task<std::optional<QString>> downloadInvoice(QUrl address, QString invoiceId);
    QCoro::Task<std::optional<QString>> downloadDeliveryNote(DraftInvoiceOut invoice);
    void clearTransaction(bool forceReloadItems, std::optional<bool> isOnline);
    /// Clears the transaction and the drafts, as `clearCurrentTransactionAndReload` does, without reading the
    /// new customer's balance: for a caller that loads the state afresh next.
    QCoro::Task<bool> clearCurrentTransaction(bool clearHeld, std::optional<bool> isOnline, bool showAlterDialog,
                                              bool warnAboutNonEmptyTransaction);
    void resetDueDateToDefault();
    QCoro::Task<bool> loadTransactionLines(const POSTransaction &transaction);

    Logger m_logger;
    TransactionType m_transactionType;
    UserSessionData m_userSession;
    AppOfflineController &m_offlineController;
    SalesTransactionDialogs &m_dialogs;
    PrinterService &m_printerService;
    std::shared_ptr<POSSession> m_session;
    PosEnums::SalesOperationMode m_operationMode;
    const CashierCubit *m_cashier = nullptr;
    bool m_cartReadOnly = false;
    std::unique_ptr<StreamFileClient> m_fileClient;
    std::unique_ptr<POSSyncTransactionController> m_syncController;
    std::unique_ptr<POSTransactionManager> m_transactionManager;
    std::unique_ptr<CustomerService> m_customerService;
    std::unique_ptr<ItemService> m_itemService;
    std::unique_ptr<CartService> m_cartService;
    std::unique_ptr<OfferService> m_offerService;
    std::unique_ptr<PagingController<SearchItemResult>> m_pagingController;
    PosEnums::ItemListMode m_itemListMode = PosEnums::ItemListMode::full;
    SalesTransactionRules::ValidationSequence m_validationSequence;
    QList<Offer> m_offers;
    QList<Offer> m_appliedOffers;
    Observable<std::optional<TitledItem>> m_selectedSalesPerson;
    QDateTime m_minimumDueDate;
    QDateTime m_dueDate;
    bool m_dueDateReadOnly = false;
    /// The "resetting_offers" notice is up: the offers' discounts and lines go when it is read.
    bool m_offersNoticeUp = false;
    QMetaObject::Connection m_cartLinesListener;
    QMetaObject::Connection m_cartTotalsListener;
    EventSubscription m_transactionChangedSubscription;
};
