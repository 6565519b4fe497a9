#pragma once

#include "pos_v3/contracting/pos_contracting.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/domain_models/pos_cart.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/domain_models/pos_profile_data.h"
#include "pos_v3/models/draft_invoice_models.h"
#include "pos_v3/transactions/sales_transaction_states.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class POSCustomerRepository;

/**
 * @class SalesTransactionViewModel
 * The observable data of the transaction being built. Its online flag is fixed for its life: switching
 * between online and offline makes a new view model. The controller and the services change it.
 */
class SalesTransactionViewModel : public QObject
{
    Q_OBJECT

public:
    /// Without a state the transaction starts in a new LoadingState; a LoadedState sets the defaults.
    explicit SalesTransactionViewModel(bool isOnline, std::shared_ptr<TransactionBaseState> state = {},
                                       QObject *parent = nullptr);

    POSCart cart;
    Observable<std::optional<POSCustomer>> selectedCustomer;
    /// The payment methods offered, each carrying the amount entered for it.
    std::shared_ptr<PaymentMethodList> paymentMethods = std::make_shared<PaymentMethodList>();
    POSContracting contracting;
    Observable<bool> isDiscountApproved{false};
    Observable<double> approvedDiscountAmount{0};
    Observable<std::optional<DraftInvoiceOut>> draftInvoice;
    Observable<std::shared_ptr<TransactionBaseState>> state;
    Observable<bool> hasCheckedOut{false};
    /// Follows selectedCustomer.
    Observable<bool> hasCustomer{false};
    Observable<double> maxDiscountPercent{0};
    Observable<double> maxDiscountAmount{0};
    Observable<std::optional<QString>> invoiceId;
    /// A stored quotation was loaded into the sale: the lines naming a document's line name the quotation's.
    bool holdsQuotation = false;

    [[nodiscard]] bool isOnline() const { return m_isOnline; }
    /// The loaded state (or one of its kinds), or null in any other state.
    [[nodiscard]] std::shared_ptr<LoadedState> loadedState() const;

    void setDefaults(const std::shared_ptr<TransactionBaseState> &state);
    /// The profile's payment methods (on a return only those allowed in returns) and discount limits.
    void initFromProfile(const POSProfileData &profile, bool isReturn);
    /// True before loading; otherwise false once a customer other than the profile's default is
    /// selected or the cart holds a line.
    [[nodiscard]] bool isEmpty() const;
    void updateCustomer(std::optional<POSCustomer> customer) { selectedCustomer.setValue(std::move(customer)); }
    /// Reads the selected customer again from the store (none when it is gone). A customer must be selected.
    QCoro::Task<> reloadCustomer(POSCustomerRepository &repository);
    /// std::logic_error without a selected customer.
    [[nodiscard]] QString selectedCustomerId() const;
    [[nodiscard]] double totalPaidAmount() const;
    [[nodiscard]] double totalUnpaidAmount() const;
    /// Negative while the transaction is short-paid.
    [[nodiscard]] double remainingAmount() const;
    [[nodiscard]] QString currentOnlineMode() const;
    [[nodiscard]] QString inverseOnlineMode() const;
    void updateInvoiceId(std::optional<QString> id) { invoiceId.setValue(std::move(id)); }
    /// Takes the server's maximum transaction discount as absolute values; a discount approved against
    /// a higher maximum is approved no more.
    void takeMaxDiscount(double percent, double amount);
    /// "Transaction " and the object's identity.
    [[nodiscard]] QString toString() const;

private:
    bool m_isOnline;
};
