#pragma once

#include "api/api_result.h"
#include "app/core/event_bus.h"
#include "app/core/logging.h"
#include "cashier_state.h"
#include "file/download/stream_file_client.h"
#include "pos_shared/printer_service.h"
#include "offset_pager.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppLocalizations;
class CashierDialogs;
class CashierSale;
class POSClient;

/**
 * @class CashierCubit
 * The cashier side of the sales screen: the orders ready to pay, the paid invoices and four lists of
 * orders held for approval (each paged, searched and filtered), the payment kind of the current sale,
 * and the order flows with their documents: loading an order into the sale, handing a sale to the
 * cashier, paying a prepayment, submitting a credit-facility order and stopping an order. It works on
 * the current sale through CashierSale and keeps no copy of the cart. A cleared sale resets it.
 */
class CashierCubit : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CashierState state READ state NOTIFY stateChanged)

public:
    using Status = CashierEnums::CashierStatus;
    using Tab = CashierEnums::CashierTabs;
    using Filter = CashierEnums::OverdueInvoicesStatus;
    using TransactionType = CashierEnums::SalesTransactionType;

    struct Services {
        CashierSale &sale;
        std::shared_ptr<const POSClient> client;
        CashierDialogs &dialogs;
        const AppLocalizations &localizations;
        /// Where downloaded documents are written.
        QString temporaryFolder;
    };

    explicit CashierCubit(Services services, QObject *parent = nullptr);
    ~CashierCubit() override;

    [[nodiscard]] const CashierState &state() const { return m_state; }
    [[nodiscard]] Tab selectedTab() const { return m_selectedTab; }
    [[nodiscard]] const QList<Tab> &tabs() const { return m_tabs; }

    [[nodiscard]] OffsetPager<InvoiceOut> &getPaidInvoiceController() { return m_paidInvoices; }
    [[nodiscard]] OffsetPager<OrderOut> &readyToPayOrdersPagingController() { return m_readyToPay; }
    [[nodiscard]] OffsetPager<OrderOut> &getOverdueOrdersPagingController() { return m_overdueOrders; }
    [[nodiscard]] OffsetPager<OrderOut> &approvalDiscountInvoicesPagingController() { return m_discountOrders; }
    [[nodiscard]] OffsetPager<OrderOut> &getCreditFacilityOrdersPagingController() { return m_creditFacilityOrders; }
    [[nodiscard]] OffsetPager<OrderOut> &getCustomerCreditLimitOrdersPagingController() { return m_creditLimitOrders; }

    // Lists, searches and filters.
    QCoro::Task<> search(QString text);
    QCoro::Task<> searchInvoice(QString text);
    QCoro::Task<> searchOverdueOrders(QString text);
    QCoro::Task<> updateOverdueOrderFilter(Filter filter);
    QCoro::Task<> searchApprovalDiscountOrders(QString text);
    QCoro::Task<> updateDiscountOrderFilter(Filter filter);
    QCoro::Task<> searchCreditFacilityOrders(QString text);
    QCoro::Task<> updateCreditFacilityOrderFilter(Filter filter);
    QCoro::Task<> searchCustomerCreditOrders(QString text);
    QCoro::Task<> updateCustomerCreditOrderFilter(Filter filter);
    /// The stored search texts of the four approval lists of orders.
    [[nodiscard]] const QString &overdueOrdersSearch() const { return m_overdueSearch; }
    [[nodiscard]] const QString &discountOrdersSearch() const { return m_discountSearch; }
    [[nodiscard]] const QString &creditFacilityOrdersSearch() const { return m_creditFacilitySearch; }
    [[nodiscard]] const QString &customerCreditLimitOrdersSearch() const { return m_customerCreditLimitSearch; }
    /// Indexes outside the tabs are ignored.
    void updateSelectedTab(int index);
    QCoro::Task<> reloadCashierData();
    QCoro::Task<> refreshReadyToPayOrders();
    QCoro::Task<> refreshPaidInvoice();

    // Payment kind and customer.
    /// The view's choice: choosing the selected kind again deselects it; a cash customer cannot buy on
    /// credit.
    void updateTransactionType(std::optional<TransactionType> type);
    void updateSalesTransactionType();
    QCoro::Task<> updateCustomer(std::optional<POSCustomer> customer);
    /// The current customer is the profile's default (cash) customer; two absent ids count as equal.
    [[nodiscard]] bool isCashCustomer() const;
    [[nodiscard]] bool isPayingAdvance() const { return m_state.isPayingAdvance(); }

    // Order flows.
    /// Over a sale with lines (no order loaded), asks first and loads nothing unless the sale is cleared.
    QCoro::Task<> loadOrder(QString orderId, bool fromApproval = false, bool readOnly = false);
    QCoro::Task<> sendToCashier(bool cartIsEmpty, bool isReturn, bool customerIsValid, bool reopenReadOnly,
                                QList<LocalizedObject> paymentMethods);
    QCoro::Task<> payPrepaymentOrder();
    QCoro::Task<> submitCreditFacilityOrder(bool cartIsEmpty, bool customerAccepted);
    /// Completes when the stop confirmation closes (and the stop it asked for ends).
    QCoro::Task<> stopOrder(QString orderId);

    // Documents.
    /// The pick slip of a validation answer: its PDF, else the profile's pick-slip template.
    QCoro::Task<> printPickSlip(DraftInvoiceOut answer);

    QCoro::Task<> close();

Q_SIGNALS:
    void stateChanged();
    /// The rows of the ready-to-pay orders or of the paid invoices changed.
    void listsChanged();

private:
    struct OrderList;
    using StateChange = std::function<void(CashierState &)>;

    /// The one way a state is published: logged, and announced when it differs.
    void emitState(CashierState state);
    /// Applies the change to the state current now and publishes it.
    void update(const StateChange &change);
    [[nodiscard]] QString text(const char *key) const;

    QCoro::Task<QList<OrderOut>> fetchOrders(OrderList list, int offset);
    QCoro::Task<QList<InvoiceOut>> fetchPaidInvoices(int offset);
    void setDefaultTransactionType();
    void onTransactionCleared();

    /// Loads the order into the sale as it stands, without asking.
    QCoro::Task<> openOrder(QString orderId, bool fromApproval, bool readOnly);
    QCoro::Task<> loadOrderSteps(QString orderId, bool fromApproval, bool readOnly);
    QCoro::Task<ApiResult<DraftInvoiceOut>> validateForSendToCashier(QList<LocalizedObject> paymentMethods,
                                                                      bool isReturn, bool requestApproval);
    QCoro::Task<> sendPrepaidOrderToCashier(QString orderId, QString shiftId);
    QCoro::Task<> payPrepaymentSteps();
    QCoro::Task<ApiResult<SubmitOrderOut>> submitCreditFacility(bool requestApproval, bool requestPrepayment);
    QCoro::Task<> createTransaction();
    [[nodiscard]] std::optional<LocalizedObject> paidPaymentMethod() const;
    [[nodiscard]] bool ensureSinglePayment() const;

    QCoro::Task<> printReceipt(DraftInvoiceOut answer);
    QCoro::Task<> printSalesOrder(DraftInvoiceOut answer);
    QCoro::Task<> printSubmittedOrderPdf(SubmitOrderOut answer);
    QCoro::Task<> printDeliveryNoteAndInvoice(SubmitOrderOut answer);
    /// Downloads one document through the call wrapper and prints it, reporting through the two fields.
    QCoro::Task<> streamAndPrintFile(QString failureTitleKey, std::optional<QString> CashierState::*path,
                                     Status CashierState::*status, QUrl address, QString defaultFileName,
                                     PrintedDocument document);

    Logger m_logger;
    Services m_services;
    StreamFileClient m_fileClient;
    CashierState m_state;
    QString m_overdueSearch;
    QString m_discountSearch;
    QString m_creditFacilitySearch;
    QString m_customerCreditLimitSearch;
    Tab m_selectedTab = Tab::readyToPay;
    QList<Tab> m_tabs{Tab::posItems, Tab::readyToPay, Tab::paid};
    OffsetPager<InvoiceOut> m_paidInvoices;
    OffsetPager<OrderOut> m_readyToPay;
    OffsetPager<OrderOut> m_overdueOrders;
    OffsetPager<OrderOut> m_discountOrders;
    OffsetPager<OrderOut> m_creditFacilityOrders;
    OffsetPager<OrderOut> m_creditLimitOrders;
    EventSubscription m_transactionCleared;
    bool m_closed = false;
};
