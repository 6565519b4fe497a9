#pragma once

#include "api/models/localized_object.h"
#include "pos_v3/contracting/pos_contracting.h"
#include "pos_v3/domain_models/observable.h"
#include "pos_v3/domain_models/observable_value.h"
#include "pos_v3/domain_models/pos_customer.h"
#include "pos_v3/domain_models/pos_profile_data.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/models/draft_invoice_models.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

/// A payment method with the amount entered for it; lists and the selection share the same objects.
using PaymentMethodPtr = std::shared_ptr<LocalizedObject>;
using PaymentMethodList = QList<PaymentMethodPtr>;

/**
 * @class TransactionBaseState
 * The state of the current sales or returns transaction, kept in its view model. Loading, loaded,
 * checkout, created and submitted states form one family; the controller moves between them.
 */
class TransactionBaseState
{
public:
    virtual ~TransactionBaseState() = default;

    /// The state's type name, as logged by state transitions.
    [[nodiscard]] virtual QString typeName() const = 0;

    std::shared_ptr<ObservableBool> busy = std::make_shared<ObservableBool>(false);
    std::shared_ptr<ObservableBool> validating = std::make_shared<ObservableBool>(false);
    std::shared_ptr<Observable<std::optional<QString>>> errorMessage =
        std::make_shared<Observable<std::optional<QString>>>();

protected:
    TransactionBaseState() = default;
};

/// While the profile and master data load; errorMessage says "POS Profile not found" without a profile.
class LoadingState : public TransactionBaseState
{
public:
    [[nodiscard]] QString typeName() const override { return QStringLiteral("LoadingState"); }
};

/**
 * @class LoadedState
 * A transaction being built: the profile, its payment methods with their entered amounts, the selected
 * one, the customer's balance and the contracting.
 */
class LoadedState : public TransactionBaseState
{
public:
    /// Selects the first payment method; the balance starts with every amount 0.
    LoadedState(POSProfileData profileData, std::shared_ptr<PaymentMethodList> paymentMethods);

    [[nodiscard]] QString typeName() const override { return QStringLiteral("LoadedState"); }

    /// A loaded state sharing the profile, balance, contracting, selection and list of another one,
    /// with fresh flags and amountAssigned false.
    [[nodiscard]] static std::shared_ptr<LoadedState> copy(const LoadedState &other);

    /// Sets every entered amount to 0 (in the shared list, so the old state reads 0 too) and returns
    /// a new loaded state of the same profile and list.
    [[nodiscard]] std::shared_ptr<LoadedState> cleanCopy() const;

    std::shared_ptr<const POSProfileData> profileData;
    std::shared_ptr<PaymentMethodList> paymentMethods;
    std::shared_ptr<Observable<POSCustomerBalance>> customerBalance;
    std::shared_ptr<Observable<PaymentMethodPtr>> selectedPaymentMethod;
    std::shared_ptr<Observable<std::optional<POSContracting>>> contracting;
    bool amountAssigned = false;

protected:
    struct ShareParts {};
    /// Shares every shared part of the other state, with fresh flags.
    LoadedState(ShareParts, const LoadedState &other);
};

/// Paying: entered amounts are being taken.
class TransactionCheckoutState : public LoadedState
{
public:
    [[nodiscard]] QString typeName() const override { return QStringLiteral("TransactionCheckoutState"); }

    /// A checkout state sharing the parts of a loaded one.
    [[nodiscard]] static std::shared_ptr<TransactionCheckoutState> copy(const LoadedState &other);

private:
    explicit TransactionCheckoutState(const LoadedState &other);
};

/// The transaction has been stored and waits for its submission.
class TransactionCreatedState : public LoadedState
{
public:
    /// Built as a new loaded state of the same profile and list, with the balance's value copied in.
    [[nodiscard]] static std::shared_ptr<TransactionCreatedState> fromState(const LoadedState &state,
                                                                            POSTransaction transaction);

    [[nodiscard]] QString typeName() const override { return QStringLiteral("TransactionCreatedState"); }

    POSTransaction transaction;
    /// Its last submission failed: the server may hold it, so its row is kept when the sale is discarded.
    bool submissionFailed = false;

private:
    TransactionCreatedState(const LoadedState &state, POSTransaction transaction);
};

/// The transaction reached the server (or the offline queue); receipts print from here.
class TransactionSubmittedState : public LoadedState
{
public:
    /// Built as a new loaded state of the created state's profile and list, keeping the balance figures
    /// the server answered (in an observable of its own).
    [[nodiscard]] static std::shared_ptr<TransactionSubmittedState>
    fromState(const TransactionCreatedState &state, std::optional<QString> invoicePdfPath,
              std::optional<QString> deliveryNoteStandardOnlinePdf = std::nullopt,
              std::optional<DraftInvoiceOut> invoice = std::nullopt);

    [[nodiscard]] QString typeName() const override { return QStringLiteral("TransactionSubmittedState"); }

    /// The translation of "reprint" once printed, else of "print".
    [[nodiscard]] QString printLabel() const;

    POSTransaction transaction;
    std::shared_ptr<Observable<int>> printCount = std::make_shared<Observable<int>>(0);
    std::optional<QString> invoicePdfPath;
    std::optional<QString> deliveryNoteStandardOnlinePdf;
    std::optional<DraftInvoiceOut> invoice;
    /// The sale went to the offline queue, also after its online submission failed.
    bool offline = false;

private:
    explicit TransactionSubmittedState(const TransactionCreatedState &state);
};
