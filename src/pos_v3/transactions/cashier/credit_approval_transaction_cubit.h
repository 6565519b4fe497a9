#pragma once

#include "app/core/event_bus.h"
#include "app/core/logging.h"
#include "cashier_enums.h"
#include "offset_pager.h"
#include "pos_v3/models/order_models.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class CashierSale;
class POSClient;

/// What the approval dialog shows of the three lists of invoices held back for approval.
struct CreditApprovalTransactionState {
    Q_GADGET
    Q_PROPERTY(PosEnums::RequestStatus getOverdueInvoicesStatus MEMBER getOverdueInvoicesStatus)
    Q_PROPERTY(PosEnums::RequestStatus getInvoiceDetailsStatus MEMBER getInvoiceDetailsStatus)
    Q_PROPERTY(PosEnums::RequestStatus customerCreditLimitInvoicesStatus MEMBER customerCreditLimitInvoicesStatus)
    Q_PROPERTY(PosEnums::RequestStatus getDiscountInvoicesStatus MEMBER getDiscountInvoicesStatus)
    Q_PROPERTY(bool isReadOnlyCart MEMBER isReadOnlyCart)

public:
    using RequestStatus = PosEnums::RequestStatus;
    using Filter = CashierEnums::OverdueInvoicesStatus;

    RequestStatus getOverdueInvoicesStatus = RequestStatus::initial;
    QList<InvoiceOut> overdueInvoices;
    std::optional<QString> getOverdueInvoicesErrorMessage;
    Filter overdueCreditTransactionStatus = Filter::all;
    RequestStatus getInvoiceDetailsStatus = RequestStatus::initial;
    std::optional<QString> getInvoiceDetailsErrorMessage;
    std::optional<ReturnInvoice> invoiceOut;
    Filter customerCreditLimitTransactionStatus = Filter::all;
    RequestStatus customerCreditLimitInvoicesStatus = RequestStatus::initial;
    QList<InvoiceOut> customerCreditLimitInvoices;
    std::optional<QString> customerCreditLimitInvoicesErrorMessage;
    Filter discountInvoiceTransactionStatus = Filter::all;
    RequestStatus getDiscountInvoicesStatus = RequestStatus::initial;
    QList<InvoiceOut> discountInvoices;
    std::optional<QString> getDiscountInvoicesErrorMessage;
    bool isReadOnlyCart = false;

    /// The statuses and the read-only flag, for the transition log.
    [[nodiscard]] QString toString() const;
    /// Field by field; the loaded invoice by its id.
    bool operator==(const CreditApprovalTransactionState &other) const;
};

/**
 * @class CreditApprovalTransactionCubit
 * The invoices the server held back for approval, in three server-paged lists (overdue customer,
 * profile credit limit, item maximum discount) with a search and an approval-status filter each, and
 * the loading of one such invoice into the cart for review, read-only. A cleared sale resets it.
 */
class CreditApprovalTransactionCubit : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CreditApprovalTransactionState state READ state NOTIFY stateChanged)

public:
    using Filter = CashierEnums::OverdueInvoicesStatus;

    CreditApprovalTransactionCubit(CashierSale &sale, std::shared_ptr<const POSClient> client,
                                   QObject *parent = nullptr);
    ~CreditApprovalTransactionCubit() override;

    [[nodiscard]] const CreditApprovalTransactionState &state() const { return m_state; }

    [[nodiscard]] OffsetPager<InvoiceOut> &overdueInvoicesPagingController() { return m_overdue; }
    [[nodiscard]] OffsetPager<InvoiceOut> &customerCreditLimitInvoicesPagingController() { return m_creditLimit; }
    [[nodiscard]] OffsetPager<InvoiceOut> &approvalDiscountInvoicesPagingController() { return m_discount; }

    /// The page fetchers behind the three lists.
    QCoro::Task<QList<InvoiceOut>> getOverdueInvoices(int offset);
    QCoro::Task<QList<InvoiceOut>> getCustomerCreditLimitInvoices(int offset);
    QCoro::Task<QList<InvoiceOut>> getApprovalDiscountInvoices(int offset);

    /// Compared and stored trimmed; a change refreshes the list.
    QCoro::Task<> searchOverdueInvoice(QString text);
    /// Compared and stored as typed; a change refreshes the list.
    QCoro::Task<> searchCustomerCreditLimitInvoice(QString text);
    /// Compared and stored trimmed; a change refreshes the list.
    QCoro::Task<> searchApprovalDiscountOrders(QString text);

    /// The stored search texts of the three lists.
    [[nodiscard]] const QString &overdueInvoicesSearch() const { return m_overdueSearch; }
    [[nodiscard]] const QString &customerCreditLimitInvoicesSearch() const { return m_customerCreditLimitSearch; }
    [[nodiscard]] const QString &discountInvoicesSearch() const { return m_approvalDiscountSearch; }

    /// Set the list's filter and refresh it, also when it did not change.
    QCoro::Task<> updateOverdueInvoiceFilter(Filter filter);
    QCoro::Task<> updateCustomerCreditLimitInvoiceFilter(Filter filter);
    QCoro::Task<> updateApprovalDiscountInvoiceFilter(Filter filter);

    [[nodiscard]] QString overdueErrorMessage() const;
    [[nodiscard]] QString customerCreditLimitErrorMessage() const;
    [[nodiscard]] QString discountErrorMessage() const;

    /// Clears the sale and loads the invoice with its customer, lines and discount, read-only. The
    /// lines go into the cart as they are: no per-line checks, codes or re-validation.
    QCoro::Task<> getInvoiceDetails(QString invoiceId);

    /// Back to the start state (search texts and fetched rows stay), unless closed.
    void reset();
    void close();

Q_SIGNALS:
    void stateChanged();

private:
    struct ListFields;
    QCoro::Task<QList<InvoiceOut>> fetchPage(ListFields list, int offset);
    QCoro::Task<> loadInvoice(QString invoiceId);
    void emitState(CreditApprovalTransactionState state);

    Logger m_logger;
    CashierSale &m_sale;
    std::shared_ptr<const POSClient> m_client;
    CreditApprovalTransactionState m_state;
    QString m_overdueSearch;
    QString m_customerCreditLimitSearch;
    QString m_approvalDiscountSearch;
    OffsetPager<InvoiceOut> m_overdue;
    OffsetPager<InvoiceOut> m_creditLimit;
    OffsetPager<InvoiceOut> m_discount;
    EventSubscription m_transactionCleared;
    bool m_closed = false;
};
