/*
 * Holds the data of one sale or return and derives its totals and mode labels. The customer,
 * payment methods and discount limits start from the profile, either through a LoadedState in the
 * constructor or through initFromProfile(). Later the limits follow the server's answers through
 * takeMaxDiscount(). The paid, unpaid and remaining amounts are computed on each call from the
 * payment methods and the cart, so they need no updating.
 */
#include "sales_transaction_view_model.h"

#include "api/models/money.h"
#include "app/core/app_localizations.h"
#include "pos_v3/database/repositories/pos_customer_repository.h"
#include "pos_v3/transactions/sales_transaction_rules.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{
} // namespace

SalesTransactionViewModel::SalesTransactionViewModel(bool isOnline, std::shared_ptr<TransactionBaseState> initial,
                                                     QObject *parent)
    : QObject(parent)
    , state(initial ? initial : std::make_shared<LoadingState>())
    , m_isOnline(isOnline)
{
    // Connected before setDefaults(), so that a default customer set there already reaches
    // hasCustomer.
    connect(&selectedCustomer, &ObservableBase::changed, this,
            [this] { hasCustomer.setValue(selectedCustomer.value().has_value()); });
    setDefaults(initial);
}

std::shared_ptr<LoadedState> SalesTransactionViewModel::loadedState() const
{
    return std::dynamic_pointer_cast<LoadedState>(state.value());
}

// A null state or one that is not loaded fails the cast and leaves the members' initial values in
// place.
void SalesTransactionViewModel::setDefaults(const std::shared_ptr<TransactionBaseState> &initial)
{
    const auto loaded = std::dynamic_pointer_cast<LoadedState>(initial);
    if (!loaded) {
        return;
    }
    // Shares the list with the loaded state, so an amount entered through one is seen through the
    // other.
    paymentMethods = loaded->paymentMethods;
    maxDiscountAmount.setValue(loaded->profileData->maxGrandTotalDiscountAmount);
    maxDiscountPercent.setValue(loaded->profileData->maxGrandTotalDiscountPercentage);
    selectedCustomer.setValue(loaded->profileData->defaultCustomer);
}

// Builds a fresh list instead of changing the old one, which other holders may share. Unlike
// setDefaults(), it leaves the selected customer alone.
void SalesTransactionViewModel::initFromProfile(const POSProfileData &profile, bool isReturn)
{
    auto methods = std::make_shared<PaymentMethodList>();
    for (const POSPaymentMethod &method : profile.paymentMethods) {
        if (isReturn && !method.allowInReturns) {
            continue;
        }
        methods->append(std::make_shared<LocalizedObject>(method));
    }
    paymentMethods = methods;
    maxDiscountAmount.setValue(profile.maxGrandTotalDiscountAmount);
    maxDiscountPercent.setValue(profile.maxGrandTotalDiscountPercentage);
}

bool SalesTransactionViewModel::isEmpty() const
{
    const auto loaded = loadedState();
    if (!loaded) {
        return true;
    }
    const auto &customer = selectedCustomer.value();
    const auto &defaultCustomer = loaded->profileData->defaultCustomer;
    // The default customer counts as untouched. If the profile has no default, any selected
    // customer makes the transaction non-empty.
    if (customer && !(defaultCustomer && *customer == *defaultCustomer)) {
        return false;
    }
    return cart.isEmpty();
}

QCoro::Task<> SalesTransactionViewModel::reloadCustomer(POSCustomerRepository &repository)
{
    // Copied before the await, so a change of the selection meanwhile does not alter which
    // customer is read.
    const QString id = selectedCustomerId();
    selectedCustomer.setValue(co_await repository.getCustomerById(id));
}

QString SalesTransactionViewModel::selectedCustomerId() const
{
    const auto &customer = selectedCustomer.value();
    if (!customer) {
        throw std::logic_error("No customer is selected");
    }
    return customer->id;
}

// Rounds the sum once at the end, which removes binary residue such as 0.1 + 0.2 giving
// 0.30000000000000004.
double SalesTransactionViewModel::totalPaidAmount() const
{
    double sum = 0;
    for (const PaymentMethodPtr &method : *paymentMethods) {
        sum += method->amount;
    }
    return DoubleExtensionHelper::toPrecision(sum);
}

// The mirror image of remainingAmount(): with 100 outstanding and 80 paid this gives 20 and the
// other −20. Overpayment makes this one negative.
double SalesTransactionViewModel::totalUnpaidAmount() const
{
    return DoubleExtensionHelper::toPrecision(cart.outstandingAmount() - totalPaidAmount());
}

double SalesTransactionViewModel::remainingAmount() const
{
    return DoubleExtensionHelper::toPrecision(totalPaidAmount() - cart.outstandingAmount());
}

QString SalesTransactionViewModel::currentOnlineMode() const
{
    return localized(m_isOnline ? u"online"_s : u"offline"_s);
}

// Names the mode a switch would lead to, not the running one.
QString SalesTransactionViewModel::inverseOnlineMode() const
{
    return localized(m_isOnline ? u"offline"_s : u"online"_s);
}

QString SalesTransactionViewModel::toString() const
{
    // The number is the object's address in decimal, so it tells living objects apart but means
    // nothing after a restart.
    return u"Transaction "_s + QString::number(quintptr(this));
}

void SalesTransactionViewModel::takeMaxDiscount(double percent, double amount)
{
    // Must run while the old limits are still stored, since they are what the new ones are
    // compared with. A lowered maximum withdraws the approval together with its amount.
    if (SalesTransactionRules::lowersMaxDiscount(cart.total(), maxDiscountPercent.value(), maxDiscountAmount.value(),
                                                 percent, amount)) {
        approvedDiscountAmount.setValue(0);
        isDiscountApproved.setValue(false);
    }
    // The sign is dropped: −15 is stored as 15.
    maxDiscountPercent.setValue(std::abs(percent));
    maxDiscountAmount.setValue(std::abs(amount));
}
