/*
 * Builds the states a sale passes through from one another, in two ways. Copies made with
 * ShareParts point to the same observables as their source, so a balance or selection changed in
 * one shows in the other. States made through the public constructor share only the payment method
 * list and its amounts; they get a profile copy and observables of their own. In both ways busy,
 * validating and errorMessage start afresh.
 */
#include "sales_transaction_states.h"

#include "app/core/app_localizations.h"

using namespace Qt::StringLiterals;

// The selection is read from the member paymentMethods, not from the parameter, which has been
// moved from by then. This needs paymentMethods to stay declared before selectedPaymentMethod. A
// null or empty list selects a null pointer.
LoadedState::LoadedState(POSProfileData profile, std::shared_ptr<PaymentMethodList> methods)
    : profileData(std::make_shared<const POSProfileData>(std::move(profile)))
    , paymentMethods(std::move(methods))
    , customerBalance(std::make_shared<Observable<POSCustomerBalance>>())
    , selectedPaymentMethod(std::make_shared<Observable<PaymentMethodPtr>>(
          paymentMethods && !paymentMethods->isEmpty() ? paymentMethods->constFirst() : PaymentMethodPtr()))
    , contracting(std::make_shared<Observable<std::optional<POSContracting>>>())
{
}

LoadedState::LoadedState(ShareParts, const LoadedState &other)
    : profileData(other.profileData)
    , paymentMethods(other.paymentMethods)
    , customerBalance(other.customerBalance)
    , selectedPaymentMethod(other.selectedPaymentMethod)
    , contracting(other.contracting)
{
}

std::shared_ptr<LoadedState> LoadedState::copy(const LoadedState &other)
{
    // The sharing constructor is protected, which std::make_shared cannot reach, hence the plain
    // new.
    return std::shared_ptr<LoadedState>(new LoadedState(ShareParts(), other));
}

std::shared_ptr<LoadedState> LoadedState::cleanCopy() const
{
    // The selection is reset on its own because it may be null or point to an object outside the
    // list.
    if (const auto &selected = selectedPaymentMethod->value()) {
        selected->amount = 0;
    }
    for (const auto &method : *paymentMethods) {
        method->amount = 0;
    }
    return std::make_shared<LoadedState>(*profileData, paymentMethods);
}

TransactionCheckoutState::TransactionCheckoutState(const LoadedState &other)
    : LoadedState(ShareParts(), other)
{
}

std::shared_ptr<TransactionCheckoutState> TransactionCheckoutState::copy(const LoadedState &other)
{
    return std::shared_ptr<TransactionCheckoutState>(new TransactionCheckoutState(other));
}

TransactionCreatedState::TransactionCreatedState(const LoadedState &state, POSTransaction createdTransaction)
    : LoadedState(*state.profileData, state.paymentMethods)
    , transaction(std::move(createdTransaction))
{
    // The value is copied into this state's own observable, so later changes here do not reach the
    // state it came from.
    customerBalance->setValue(state.customerBalance->value());
}

std::shared_ptr<TransactionCreatedState> TransactionCreatedState::fromState(const LoadedState &state,
                                                                            POSTransaction transaction)
{
    return std::shared_ptr<TransactionCreatedState>(new TransactionCreatedState(state, std::move(transaction)));
}

TransactionSubmittedState::TransactionSubmittedState(const TransactionCreatedState &state)
    : LoadedState(*state.profileData, state.paymentMethods)
    , transaction(state.transaction)
{
    // The figures the server answered stay shown until the customer service moves the unpaid total.
    customerBalance->setValue(state.customerBalance->value());
}

std::shared_ptr<TransactionSubmittedState>
TransactionSubmittedState::fromState(const TransactionCreatedState &state, std::optional<QString> invoicePdfPath,
                                     std::optional<QString> deliveryNoteStandardOnlinePdf,
                                     std::optional<DraftInvoiceOut> invoice)
{
    auto submitted = std::shared_ptr<TransactionSubmittedState>(new TransactionSubmittedState(state));
    submitted->invoicePdfPath = std::move(invoicePdfPath);
    submitted->deliveryNoteStandardOnlinePdf = std::move(deliveryNoteStandardOnlinePdf);
    submitted->invoice = std::move(invoice);
    return submitted;
}

QString TransactionSubmittedState::printLabel() const
{
    // A count of 0 gives "print", 1 or more gives "reprint"; without a localizations instance the
    // bare key is the label.
    const QString key = printCount->value() > 0 ? u"reprint"_s : u"print"_s;
    const AppLocalizations *localizations = AppLocalizations::instance();
    return localizations ? localizations->translate(key) : key;
}
